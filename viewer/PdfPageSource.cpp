// PDF pages through Qt PDF.
#include "viewer/PageSource.h"

#include <QCoreApplication>
#include <QPdfDocument>

namespace {
// Details for the notice and the command line, in English; context "PdfPageSource".
class PdfTexts {
    Q_DECLARE_TR_FUNCTIONS(PdfPageSource)
};

class PdfPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) {
        const QPdfDocument::Error e = m_doc.load(path);
        if (e != QPdfDocument::Error::None) {
            *error = errorText(e);
            return false;
        }
        return true;
    }
    int PageCount() const override { return m_doc.pageCount(); }
    QSizeF PageSize(int page) const override { return m_doc.pagePointSize(page); }
    QImage Render(int page, const QSize &size) override {
        if (page < 0 || page >= m_doc.pageCount())
            return QImage();
        QImage drawn = m_doc.render(page, size);
        if (drawn.isNull())
            return QImage();
        // The renderer leaves the paper transparent: put it on white in place, as a
        // second page-sized image and a painter cost more than the page's own drawing.
        if (drawn.format() != QImage::Format_ARGB32)
            drawn = std::move(drawn).convertToFormat(QImage::Format_ARGB32);
        // Where the page goes elsewhere, the pass writes it there.
        QImage shared = SharedPageImage(drawn.size(), QImage::Format_RGB32);
        if (!shared.isNull()) {
            for (int y = 0; y < drawn.height(); ++y) {
                const QRgb *in = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
                QRgb *out = reinterpret_cast<QRgb *>(shared.scanLine(y));
                for (int x = 0, w = drawn.width(); x < w; ++x)
                    out[x] = onWhite(in[x]);
            }
            return shared;
        }
        for (int y = 0; y < drawn.height(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(drawn.scanLine(y));
            for (int x = 0, w = drawn.width(); x < w; ++x)
                line[x] = onWhite(line[x]);
        }
        return std::move(drawn).convertToFormat(QImage::Format_RGB32);
    }
    void Close() override { m_doc.close(); }

private:
    static QRgb onWhite(QRgb c) {
        const uint a = qAlpha(c);
        if (a == 255)
            return c;
        const uint paper = 255 * (255 - a);
        return qRgb(int((qRed(c) * a + paper) / 255), int((qGreen(c) * a + paper) / 255),
                    int((qBlue(c) * a + paper) / 255));
    }
    static QString errorText(QPdfDocument::Error e) {
        switch (e) {
        case QPdfDocument::Error::FileNotFound: return PdfTexts::tr("file not found");
        case QPdfDocument::Error::InvalidFileFormat: return PdfTexts::tr("not a valid PDF");
        case QPdfDocument::Error::IncorrectPassword: return PdfTexts::tr("password protected");
        case QPdfDocument::Error::UnsupportedSecurityScheme: return PdfTexts::tr("unsupported security");
        default: return PdfTexts::tr("cannot read the PDF");
        }
    }
    QPdfDocument m_doc;
};
}  // namespace

// Qt PDF draws without fonts of the system: no GUI application is needed.
TOME_PAGE_SOURCE(pdf, PdfPageSource, PagesNeed::CoreApplication);
