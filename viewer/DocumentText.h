#pragma once
// The text layer of a document, page by page, and the title and author it gives of
// itself; each format's reader registers under the format's name where its library is
// linked (DjVu with DjVuLibre in tomedjvu, PDF with poppler in tomepdftext).
#include "viewer/PageBasics.h"

#include <QDateTime>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>

struct DocumentFormat;

// A word of a page's text layer with its place on the page as shown (the page's own
// rotation applied), in fractions of the page's width and height from its top left.
struct PageWord {
    QString text;
    QRectF box;
    int line = 0;  // the line it stands on, counted from 0 in reading order
};

class DocumentText {
public:
    virtual ~DocumentText() = default;
    virtual int pageCount() const = 0;
    // The text of a page (from 0); empty for a page without a text layer.
    virtual QString pageText(int page) = 0;
    // The page's text as a reader reads it, columns one after the other; the same as
    // pageText where the format keeps its text in that order.
    virtual QString readingText(int page) { return pageText(page); }
    // The document's own title and author; empty when it gives none.
    virtual QString title() = 0;
    virtual QString author() = 0;
    // The program that made the document, and when it was made; empty when it does not say.
    virtual QString producer() { return QString(); }
    virtual QDateTime created() { return QDateTime(); }
    // The ISBNs the document's own description gives (an e-book's publisher data), as
    // written there; empty for a format without one.
    virtual QStringList metadataIsbns() { return {}; }
    // The words of a page in reading order with their boxes; empty for a page without
    // a text layer, or a reader that cannot place its words.
    virtual QList<PageWord> pageWords(int /*page*/) { return {}; }
};

// A date as document information writes it: PDF's "D:20100317143005+01'00'" (any
// tail after the year may be missing) or ISO 8601; invalid for any other text.
QDateTime MetadataDate(const QString &text);

struct DocumentFormat;

// nullptr, with the reason in error, for a file that cannot be read as that format.
using OpenTextFunction = std::unique_ptr<DocumentText> (*)(const QString &path, QString *error);

struct TextReaderRegistrar {
    TextReaderRegistrar(const char *format, OpenTextFunction open);
};

// The reader registered for the format (see DocumentFormats.h) in this program, or
// nullptr when none is linked in.
OpenTextFunction RegisteredTextReader(const char *format);

// The text through the reader registered for the format; nullptr, with the reason in
// error, when the file cannot be read so or no reader is linked in.
std::unique_ptr<DocumentText> OpenRegisteredText(const char *format, const QString &path, QString *error);

// The text of a document of the format through the reader linked in, else through
// the module the format table names (tomesifter-cli-NAME.so beside the program or in
// its module folder), loaded once when first asked for; nullptr, with the reason in
// error, when neither can read it. Any thread may ask.
std::unique_ptr<DocumentText> OpenDocumentText(const DocumentFormat &format, const QString &path, QString *error);

// A program that reads its documents in a helper process (the window) opens every
// text layer through this, in place of the readers linked in or their modules.
using DocumentTextOpener = std::unique_ptr<DocumentText> (*)(const DocumentFormat &format, const QString &path,
                                                             QString *error);
void SetDocumentTextOpener(DocumentTextOpener open);

// The module entry that gives a format's text to a program without the reader linked:
//   DocumentText *tome_cli_open_text(const char *format, const QString &path, QString *error);
using ModuleOpenText = DocumentText *(*)(const char *format, const QString &path, QString *error);

// In a reader's source, after its class (opened by its Open(path, error)):
//   TOME_TEXT_READER(djvu, DjvuText);
// The library that holds it is linked whole (WHOLE_ARCHIVE), so that no registration is
// left out for want of a reference.
#define TOME_TEXT_READER(format, Reader)                                                     \
    static const TextReaderRegistrar tome_text_reader_##format(                             \
        #format, [](const QString &path, QString *error) -> std::unique_ptr<DocumentText> { \
            return OpenAs<Reader>(path, error);                                              \
        })
