#pragma once
// The text layer of a document, page by page, and the title and author it gives of
// itself: PDF through poppler, DjVu through DjVuLibre.
#include <QString>

#include <memory>

class DocumentText {
public:
    virtual ~DocumentText() = default;
    virtual int pageCount() const = 0;
    // The text of a page (from 0); empty for a page without a text layer.
    virtual QString pageText(int page) = 0;
    // The document's own title and author; empty when it gives none.
    virtual QString title() = 0;
    virtual QString author() = 0;
};

// nullptr, with the reason in error, for a file that cannot be read as that format.
// DjVu needs DjVuLibre alone (library tomedjvu), PDF poppler alone (tomepdftext).
std::unique_ptr<DocumentText> OpenDjvuText(const QString &path, QString *error);
std::unique_ptr<DocumentText> OpenPdfText(const QString &path, QString *error);
