#pragma once
// Names a document gives of itself: the ISBNs in its file name, its ".ISBN" side file
// and the text of its first and last pages, and its own title and author.
#include "names/IsbnFinder.h"

#include <QString>
#include <QVector>

#include <functional>

class DocumentText;

// The pages (from 0) whose text is read: the first 15 and the last 10, every page of a
// shorter document, each once and in order.
QVector<int> PagesToRead(int pageCount);

// "Author - Title" from a document's own information, cleaned as a book name; an empty
// text when the title is missing, generic ("untitled", "Microsoft Word - ...", a file
// name, "scan0001") or no name at all (longer than a folder name may be, more than one
// line, control characters, a run of punctuation). An author that says nothing
// ("unknown", "user") or is no name is left out. Apostrophes and letters a book name
// cannot hold are taken out of the words, not made blanks: "User's" gives "Users".
QString DocumentTitleSuggestion(const QString &author, const QString &title, const QString &fileName);

// The pages (from 0) recognised when their text layer says little, in the order where
// books print their ISBN: the back of the title page (page 2), the last page, page 4,
// the second-to-last, page 3, page 1, then the rest of PagesToRead in order.
QVector<int> PagesToRecognise(int pageCount);

struct DocumentFindings {
    QVector<FoundIsbn> isbns;  // side file, file name, the book's description, then the pages in order
    QString suggestion;        // DocumentTitleSuggestion of the document's information
    // The name suggestions of the ".NameBook" file packed beside the document in its
    // archive (one a line, as read beside a document on disk).
    QStringList packedNames;
    // Of PagesToRead, those whose text layer says little (Ocr::LacksText), in order;
    // every one of them for a document without a text layer once its page count is known.
    QVector<int> textless;
};

// Reads the side file path + ".ISBN" (when there is one) and, for a document packed in
// an archive, the side files packed beside it; the file name; and, when text is given, the document's information (its ISBNs among it) and the text of
// PagesToRead. cancelled is
// asked before every page; when it says so, the pages not yet read are left unread.
DocumentFindings FindInDocument(const QString &path, DocumentText *text,
                                const std::function<bool()> &cancelled = {});

// Whether findings call for recognition: no page's text layer gave an ISBN, and some
// pages have little text.
bool NeedsRecognition(const DocumentFindings &findings);

// Recognises the textless pages of findings in the order of PagesToRecognise, until
// one yields an ISBN; its ISBNs join findings with "ocr:N" as where they were found.
// recognise gives a page's text (from 0); cancelled is asked before every page. The
// number of pages recognised.
int FindByRecognition(DocumentFindings &findings, int pageCount, const std::function<QString(int page)> &recognise,
                      const std::function<bool()> &cancelled = {});
