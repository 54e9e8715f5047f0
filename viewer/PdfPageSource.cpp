// PDF pages through Qt PDF.
#include "viewer/PageSource.h"

#include <QPainter>
#include <QPdfDocument>

namespace {
class PdfPageSource : public PageSource {
public:
    bool open(const QString &path, QString *error) {
        const QPdfDocument::Error e = m_doc.load(path);
        if (e != QPdfDocument::Error::None) {
            *error = errorText(e);
            return false;
        }
        return true;
    }
    int pageCount() const override { return m_doc.pageCount(); }
    QSizeF pageSize(int page) const override { return m_doc.pagePointSize(page); }
    QImage render(int page, const QSize &size) override {
        if (page < 0 || page >= m_doc.pageCount())
            return QImage();
        const QImage drawn = m_doc.render(page, size);
        if (drawn.isNull())
            return QImage();
        // The renderer leaves the paper transparent.
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.drawImage(0, 0, drawn);
        return out;
    }
    void close() override { m_doc.close(); }

private:
    static QString errorText(QPdfDocument::Error e) {
        switch (e) {
        case QPdfDocument::Error::FileNotFound: return QStringLiteral("file not found");
        case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("not a valid PDF");
        case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("password protected");
        case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("unsupported security");
        default: return QStringLiteral("cannot read the PDF");
        }
    }
    QPdfDocument m_doc;
};
}  // namespace

std::unique_ptr<PageSource> OpenPdfSource(const QString &path, QString *error) {
    return OpenAs<PdfPageSource>(path, error);
}
