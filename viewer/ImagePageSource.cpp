// Pictures as one-page documents, through the image readers Qt has.
#include "viewer/PageSource.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
class ImagePageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) {
        m_path = path;
        QImageReader reader(path);
        reader.setAutoTransform(true);
        m_size = reader.size();
        if (!m_size.isValid()) {
            // Some formats tell their size only by decoding.
            const QImage img = reader.read();
            if (img.isNull()) {
                *error = reader.errorString();
                return false;
            }
            m_size = img.size();
        }
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            m_size.transpose();
        return true;
    }
    int PageCount() const override { return m_path.isEmpty() ? 0 : 1; }
    QSizeF PageSize(int) const override { return QSizeF(m_size); }
    QImage Render(int page, const QSize &size) override {
        if (page != 0 || m_path.isEmpty())
            return QImage();
        // The file is opened only while a page is drawn.
        QImageReader reader(m_path);
        reader.setAutoTransform(true);
        QImage img = reader.read();
        if (img.isNull())
            return QImage();
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter(&out).drawImage(QRect(QPoint(0, 0), size),
                                 img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return out;
    }
    void Close() override { m_path.clear(); }

private:
    QString m_path;
    QSize m_size;
};

// The format table knows no pictures: the image readers tell them, by content or name.
bool isImage(const QString &path) {
    return !QImageReader::imageFormat(path).isEmpty() ||
           QImageReader::supportedImageFormats().contains(QFileInfo(path).suffix().toLower().toLatin1());
}
}  // namespace

TOME_PAGE_SOURCE(image, ImagePageSource, PagesNeed::GuiApplication, isImage);
