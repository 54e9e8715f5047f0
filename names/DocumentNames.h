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

struct DocumentFindings {
    QVector<FoundIsbn> isbns;  // side file, file name, the book's description, then the pages in order
    QString suggestion;        // DocumentTitleSuggestion of the document's information
};

// Reads the side file path + ".ISBN" (when there is one), the file name, and, when
// text is given, the document's information (its ISBNs among it) and the text of
// PagesToRead. cancelled is
// asked before every page; when it says so, the pages not yet read are left unread.
DocumentFindings FindInDocument(const QString &path, DocumentText *text,
                                const std::function<bool()> &cancelled = {});
