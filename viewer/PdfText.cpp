// The text layer and document information of a PDF, through Qt PDF.
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QPdfDocument>
#include <QPdfSelection>

namespace {
class PdfText : public DocumentText {
public:
    bool open(const QString &path, QString *error) {
        if (m_doc.load(path) == QPdfDocument::Error::None && m_doc.pageCount() > 0)
            return true;
        *error = m_doc.status() == QPdfDocument::Status::Error ? QStringLiteral("not a readable PDF")
                                                                 : QStringLiteral("no pages");
        return false;
    }
    int pageCount() const override { return m_doc.pageCount(); }
    QString pageText(int page) override { return m_doc.getAllText(page).text(); }
    QString title() override { return m_doc.metaData(QPdfDocument::MetaDataField::Title).toString(); }
    QString author() override { return m_doc.metaData(QPdfDocument::MetaDataField::Author).toString(); }

private:
    QPdfDocument m_doc;
};
}  // namespace

std::unique_ptr<DocumentText> OpenPdfText(const QString &path, QString *error) {
    return OpenAs<PdfText>(path, error);
}
