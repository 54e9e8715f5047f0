#include "viewer/PageSource.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

PageSource::~PageSource() = default;

namespace {
enum class Kind { Pdf, Djvu, Image, Text, Unknown };

// By content first, so a misnamed book still shows; then by the name's suffix.
Kind kindOf(const QString &path) {
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(1024);
    if (head.startsWith("AT&TFORM"))
        return Kind::Djvu;
    if (head.contains("%PDF-"))
        return Kind::Pdf;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return Kind::Pdf;
    if (suffix == QLatin1String("djvu") || suffix == QLatin1String("djv"))
        return Kind::Djvu;
    static const QStringList textSuffixes{"txt", "text", "log", "nfo", "md", "csv", "ini"};
    if (textSuffixes.contains(suffix))
        return Kind::Text;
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
    if (!out.source || out.source->pageCount() <= 0) {
        out.source.reset();
        out.failure = OpenFailure::Damaged;
        out.detail = error;
    }
    return out;
}

QString OpenFailureText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::None:
        return QString();
    case OpenFailure::Missing:
        return QStringLiteral("Файл не найден.");
    case OpenFailure::Unsupported:
        return QStringLiteral("Файлы этого типа здесь не показываются.");
    case OpenFailure::Damaged:
        return QStringLiteral("Файл повреждён или не читается.");
    }
    return QString();
}

QSize PageSizeForWidth(const QSizeF &points, int width) {
    const int w = qMax(1, width);
    if (points.width() <= 0 || points.height() <= 0)
        return QSize(w, qRound(w * 1.4142));
    const double h = w * points.height() / points.width();
    return QSize(w, qBound(1, qRound(h), 100000));
}
