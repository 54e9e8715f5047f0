// The text layer and document information of a PDF, through Qt PDF.
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QBuffer>
#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>

namespace {
constexpr qint64 kReadWhole = qint64(64) << 20;

class PdfText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            *error = m_file.errorString();
            return false;
        }
        // A file of usual size is read whole first: read through the file itself, the
        // library asks for every block with a seek, a read and a size check.
        if (m_file.size() <= kReadWhole) {
            m_buffer.setData(m_file.readAll());
            m_buffer.open(QIODevice::ReadOnly);
            m_doc.load(&m_buffer);
        } else {
            m_doc.load(&m_file);
        }
        if (m_doc.status() == QPdfDocument::Status::Ready && m_doc.pageCount() > 0)
            return true;
        *error = m_doc.pageCount() > 0 || m_doc.status() == QPdfDocument::Status::Error
                     ? QStringLiteral("not a readable PDF")
                     : QStringLiteral("no pages");
        return false;
    }
    int pageCount() const override { return m_doc.pageCount(); }
    QString pageText(int page) override { return m_doc.getAllText(page).text(); }
    QString title() override { return m_doc.metaData(QPdfDocument::MetaDataField::Title).toString(); }
    QString author() override { return m_doc.metaData(QPdfDocument::MetaDataField::Author).toString(); }

private:
    // Declared before the document, which reads from them until it is closed.
    QFile m_file;
    QBuffer m_buffer;
    QPdfDocument m_doc;
};
}  // namespace

std::unique_ptr<DocumentText> OpenPdfText(const QString &path, QString *error) {
    return OpenAs<PdfText>(path, error);
}
