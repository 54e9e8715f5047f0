// DjVu pages in the viewer: the decoder's rows drawn straight into the page image.
#include "viewer/DjvuDocument.h"
#include "viewer/PageSource.h"

namespace {
// Adapts the decoder to the viewer's page interface: the document calls back for a buffer once it
// knows whether the page is grey, and draws its rows there without an intermediate copy.
class DjvuPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) { return m_doc.Open(path, error); }
    int PageCount() const override { return m_doc.PageCount(); }
    QSizeF PageSize(int page) const override { return m_doc.PageSize(page); }
    QImage Render(int page, const QSize &size) override {
        QImage img;
        const bool drawn = m_doc.Render(page, size, [&](bool grey, qsizetype *stride) {
            const QImage::Format format = grey ? QImage::Format_Grayscale8 : QImage::Format_RGB888;
            img = SharedPageImage(size, format);
            // An ordinary image stands in when no shared one is to be had.
            if (img.isNull())
                img = QImage(size, format);
            *stride = img.bytesPerLine();
            return img.bits();
        });
        // An undecodable page gives a null image.
        return drawn ? img : QImage();
    }
    void Close() override { m_doc.Close(); }

private:
    DjvuDocument m_doc;
};
}  // namespace

TOME_PAGE_SOURCE(djvu, DjvuPageSource, PagesNeed::CoreApplication);
