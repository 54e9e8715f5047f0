#pragma once
// The text layer of a document, page by page, and the title and author it gives of
// itself; each format's reader registers under the format's name where its library is
// linked (DjVu with DjVuLibre in tomedjvu, PDF with poppler in tomepdftext).
#include "viewer/PageBasics.h"

#include <QDateTime>
#include <QString>

#include <memory>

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

// The text through the reader linked in or, for a program that does not link it (the
// window does not load poppler's dozen libraries at start), through the format's text
// module beside the program, loaded when the first document of the format is read.
std::unique_ptr<DocumentText> OpenDocumentText(const DocumentFormat &format, const QString &path, QString *error);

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
