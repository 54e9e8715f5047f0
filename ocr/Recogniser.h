#pragma once
// Text recognised on page images with Tesseract: the engine loaded once for its
// languages, then asked page after page.
#include "ocr/OcrPages.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>

class PageSource;
namespace tesseract {
class TessBaseAPI;
}

class Recogniser {
public:
    // Loads the engine with the languages' data from Ocr::DataFolder().
    explicit Recogniser(const QString &languages = QLatin1String(Ocr::kLanguages));
    ~Recogniser();
    Recogniser(const Recogniser &) = delete;
    Recogniser &operator=(const Recogniser &) = delete;

    // Whether the engine is loaded; why not, when it is not.
    bool Ready() const { return bool(m_api); }
    QString Error() const { return m_error; }
    QString Languages() const { return m_languages; }

    // The text of the image (turned grey first, on white where it is transparent), drawn
    // at dpi, lines ending with a line break; empty when nothing is read. Recognition
    // stops after deadlineMs (0: never), with what it has read by then.
    QString Recognise(const QImage &image, int deadlineMs = 0, int dpi = int(Ocr::kDpi));

    // The text of a page (from 0), or of the part area of it (fractions of the page),
    // drawn grey at Ocr::RenderSize for dpi. ok: whether the page could be drawn.
    QString RecognisePage(PageSource &source, int page, const QRectF &area = QRectF(), int deadlineMs = 0,
                          bool *ok = nullptr, double dpi = Ocr::kDpi);

private:
    QString m_languages;
    QString m_error;
    std::unique_ptr<tesseract::TessBaseAPI> m_api;
};
