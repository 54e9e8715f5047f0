// Opens a document with the page source for its kind.
#include "viewer/PageSource.h"

#include <QFileInfo>
#include <QImageReader>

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
