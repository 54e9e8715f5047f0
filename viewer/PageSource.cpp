// Opens a document with the page source for its kind.
#include "viewer/PageSource.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

PageSource::~PageSource() = default;

namespace {
enum class Kind { Pdf, Djvu, Image, Text, Unknown };

Kind kindOf(const QString &path) {
    switch (ProbeDocumentKind(path)) {
    case DocumentKind::Pdf:
        return Kind::Pdf;
    case DocumentKind::Djvu:
        return Kind::Djvu;
    case DocumentKind::Text:
        return Kind::Text;
    case DocumentKind::Other:
        break;
    }
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (!QImageReader::imageFormat(path).isEmpty() ||
        QImageReader::supportedImageFormats().contains(suffix.toLatin1()))
        return Kind::Image;
    return Kind::Unknown;
}
}  // namespace

QImage RenderPageOrNotice(PageSource &source, int page, const QSize &size) {
    QImage image = source.Render(page, size);
    if (!image.isNull() || size.isEmpty())
        return image;
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font;
    font.setPixelSize(qMax(8, size.width() / 30));
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(QPoint(0, 0), size).adjusted(size.width() / 10, 0, -size.width() / 10, 0),
               Qt::AlignCenter | Qt::TextWordWrap, OpenFailureText(OpenFailure::Damaged));
    return image;
}

OpenedSource OpenPageSource(const QString &path) {
    OpenedSource out;
    if (!QFileInfo(path).isFile()) {
        out.failure = OpenFailure::Missing;
        return out;
    }
    QString error;
    switch (kindOf(path)) {
    case Kind::Pdf:
        out.source = OpenPdfSource(path, &error);
        break;
    case Kind::Djvu:
        out.source = OpenDjvuSource(path, &error);
        break;
    case Kind::Image:
        out.source = OpenImageSource(path, &error);
        break;
    case Kind::Text:
        out.source = OpenTextSource(path, &error);
        break;
    case Kind::Unknown:
        out.failure = OpenFailure::Unsupported;
        return out;
    }
    if (!out.source || out.source->PageCount() <= 0) {
        out.source.reset();
        out.failure = OpenFailure::Damaged;
        out.detail = error;
    }
    return out;
}
