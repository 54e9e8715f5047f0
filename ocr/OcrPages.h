#pragma once
// Recognition of scanned pages (pages without a text layer): the size a page is drawn at
// for it, where the engine's language data lie, and which pages need it.
#include <QSize>
#include <QSizeF>
#include <QString>

namespace Ocr {

// The languages pages are recognised in unless told otherwise.
inline constexpr char kLanguages[] = "rus+eng";
// Pages are drawn for recognition at this resolution, whatever their zoom on the screen...
constexpr double kDpi = 300;
// ... and never larger than this many pixels (a huge page is drawn at less).
constexpr qint64 kMaxPixels = 40'000'000;
// Recognition of a page stops after this long with what it has read by then, ahead of
// the limit on a decoder's request.
constexpr int kDeadlineMs = 25'000;
// A page whose text layer has fewer letters and digits than this is taken for a scan.
constexpr int kFewCharacters = 20;

// The pixel size of a page of points (1/72 inch) drawn for recognition at dpi.
QSize RenderSize(const QSizeF &points, double dpi = kDpi);
// The resolution the engine is told of a page drawn at size by RenderSize(points, dpi):
// kDpi, less where the page was drawn smaller to stay within kMaxPixels. (A picture,
// drawn at its own size, is taken for a scan at kDpi.) The engine sizes the marks it
// takes for noise and lines by it.
int EngineDpi(const QSizeF &points, const QSize &size, double dpi = kDpi);
// The resolution a document's pages are drawn at: kDpi, or 72 for a picture (whose
// page source gives its size in pixels as points), drawn at its own size.
double DpiFor(const QString &path);

// Whether a page with this text layer is to be recognised.
bool LacksText(const QString &pageText);

// The folder of the engine's language data: TESSDATA_PREFIX when set, else Debian's.
QString DataFolder();
// Whether languages ("rus+eng") are well formed and the data of each are in DataFolder().
bool DataPresent(const QString &languages);

}  // namespace Ocr
