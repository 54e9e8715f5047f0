// The sizes, data and pages of recognition.
#include "ocr/OcrPages.h"

#include "viewer/DocumentFormats.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QtMath>

namespace Ocr {

// Works out how large a page is drawn for recognition, what resolution the engine is told, and
// whether a page's text and the language data call for or allow it. EngineDpi needs the same
// points and dpi as the RenderSize call that gave its size, since it derives the shrinkage from
// them.
QSize RenderSize(const QSizeF &points, double dpi) {
    double w = qMax(0.0, points.width()) * dpi / 72;
    double h = qMax(0.0, points.height()) * dpi / 72;
    // At 300 dpi, 7200 x 7200 points make 30000 x 30000 pixels; both sides shrink alike, to 6324.
    if (w * h > double(kMaxPixels)) {
        const double scale = std::sqrt(double(kMaxPixels) / (w * h));
        w *= scale;
        h *= scale;
    }
    // Rounded down so that the cap holds; never below one pixel.
    return QSize(qMax(1, int(w)), qMax(1, int(h)));
}

int EngineDpi(const QSizeF &points, const QSize &size, double dpi) {
    const double full = qMax(points.width(), points.height()) * dpi / 72;
    // Written as a negation so that NaN also lands here, along with sizes too small to divide by.
    if (!(full >= 1))
        return int(kDpi);
    // The page shrunk from 30000 to 6324 pixels gives 300 * 6324 / 30000, so 63.
    return qMin(int(kDpi), qMax(1, qRound(kDpi * qMax(size.width(), size.height()) / full)));
}

double DpiFor(const QString &path) { return FindDocumentFormat(path) ? kDpi : 72; }

bool LacksText(const QString &pageText) {
    int count = 0;
    for (const QChar c : pageText)
        if (c.isLetterOrNumber() && ++count >= kFewCharacters)
            return false;
    return true;
}

QString DataFolder() {
    const QString given = qEnvironmentVariable("TESSDATA_PREFIX");
    return given.isEmpty() ? QStringLiteral("/usr/share/tesseract-ocr/5/tessdata") : given;
}

bool DataPresent(const QString &languages) {
    static const QRegularExpression form(QStringLiteral("^[a-z_]+(\\+[a-z_]+)*$"));
    // An empty string or "rus+" fails here, before any file name is built.
    if (!form.match(languages).hasMatch())
        return false;
    const QString folder = DataFolder();
    for (const QString &language : languages.split(QLatin1Char('+')))
        if (!QFileInfo(folder + QLatin1Char('/') + language + QStringLiteral(".traineddata")).isFile())
            return false;
    return true;
}

}  // namespace Ocr
