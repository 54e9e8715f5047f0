// Tesseract behind the recogniser.
#include "ocr/Recogniser.h"

#include "viewer/PageSource.h"

#include <leptonica/allheaders.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

#include <fcntl.h>
#include <unistd.h>

namespace {
// The engine remarks on standard error as it recognises ("Empty page!!"), where a
// process whose files cannot be opened to write (the decoder's limits) cannot send it
// elsewhere: meanwhile standard error is a descriptor that takes no writes.
class QuietEngine {
public:
    QuietEngine() {
        static const int nowhere = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (nowhere >= 0 && (m_saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3)) >= 0)
            dup2(nowhere, STDERR_FILENO);
    }
    ~QuietEngine() {
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

// A colour pixel's grey as the engine turns a colour picture grey (Leptonica's weights
// 0.3, 0.5 and 0.2): a colour page reads as it would in the tesseract tool.
inline l_uint32 grey(QRgb rgb) { return (77 * qRed(rgb) + 128 * qGreen(rgb) + 51 * qBlue(rgb) + 128) >> 8; }

// One row of pixels packed into Leptonica's words: four pixels to a 32-bit word, the
// first in its most significant byte. Colour is premultiplied (or opaque): what is
// transparent is paper, white.
template <bool Grey>
void packRow(const uchar *bytes, int width, l_uint32 *words) {
    const QRgb *rgb = reinterpret_cast<const QRgb *>(bytes);
    const auto pixel = [&](int x) -> l_uint32 {
        return Grey ? l_uint32(bytes[x]) : grey(rgb[x]) + 255 - l_uint32(qAlpha(rgb[x]));
    };
    int x = 0;
    for (; x + 4 <= width; x += 4)
        *words++ = pixel(x) << 24 | pixel(x + 1) << 16 | pixel(x + 2) << 8 | pixel(x + 3);
    if (x < width) {
        l_uint32 packed = 0;
        for (int i = 0; x + i < width; ++i)
            packed |= pixel(x + i) << (24 - 8 * i);
        *words = packed;
    }
}

// The image as the engine's own 8-bit picture, made in one pass: Qt's conversion to
// Grayscale8 works in linear light, at some fifty instructions a pixel, and the engine's
// SetImage of a raw buffer copies it once more byte by byte.
Pix *greyPix(const QImage &image) {
    const QImage::Format format = image.format();
    const bool isGrey = format == QImage::Format_Grayscale8;
    const bool isRgb = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied;
    const QImage source = isGrey || isRgb ? image
                          : image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                                                    : image.convertToFormat(QImage::Format_RGB32);
    if (source.isNull())
        return nullptr;
    Pix *pix = pixCreate(source.width(), source.height(), 8);
    if (!pix)
        return nullptr;
    l_uint32 *const data = pixGetData(pix);
    const int wpl = pixGetWpl(pix);
    for (int y = 0; y < source.height(); ++y) {
        l_uint32 *const words = data + qsizetype(y) * wpl;
        if (isGrey)
            packRow<true>(source.constScanLine(y), source.width(), words);
        else
            packRow<false>(source.constScanLine(y), source.width(), words);
    }
    return pix;
}
}  // namespace

Recogniser::Recogniser(const QString &languages) : m_languages(languages) {
    if (!Ocr::DataPresent(languages)) {
        m_error = QStringLiteral("no recognition data for %1 in %2").arg(languages, Ocr::DataFolder());
        return;
    }
    auto api = std::make_unique<tesseract::TessBaseAPI>();
    if (api->Init(Ocr::DataFolder().toLocal8Bit().constData(), languages.toLatin1().constData(),
                  tesseract::OEM_LSTM_ONLY) != 0) {
        m_error = QStringLiteral("the recognition data for %1 in %2 cannot be loaded").arg(languages, Ocr::DataFolder());
        return;
    }
    // A scanned page: columns and blocks of text found by the engine itself.
    api->SetPageSegMode(tesseract::PSM_AUTO);
    m_api = std::move(api);
}

Recogniser::~Recogniser() {
    if (m_api)
        m_api->End();
}

QString Recogniser::Recognise(const QImage &image, int deadlineMs, int dpi) {
    if (!m_api || image.isNull() || image.width() < 3 || image.height() < 3)
        return QString();
    Pix *pix = greyPix(image);
    if (!pix)
        return QString();
    // The engine keeps a copy of its own.
    m_api->SetImage(pix);
    pixDestroy(&pix);
    m_api->SetSourceResolution(dpi);
    tesseract::ETEXT_DESC monitor;
    if (deadlineMs > 0)
        monitor.set_deadline_msecs(deadlineMs);
    QString text;
    const QuietEngine quiet;
    if (m_api->Recognize(&monitor) == 0) {
        std::unique_ptr<char[]> utf8(m_api->GetUTF8Text());
        if (utf8)
            text = QString::fromUtf8(utf8.get()).trimmed();
    }
    m_api->Clear();
    if (!text.isEmpty())
        text += QLatin1Char('\n');
    return text;
}

QString Recogniser::RecognisePage(PageSource &source, int page, const QRectF &area, int deadlineMs, bool *ok,
                                  double dpi) {
    if (ok)
        *ok = false;
    if (page < 0 || page >= source.PageCount())
        return QString();
    const QSizeF points = source.PageSize(page);
    const QSize size = Ocr::RenderSize(points, dpi);
    QImage image = source.Render(page, size);
    // A page that cannot be drawn as asked (a huge one is given up by its source).
    if (image.isNull())
        return QString();
    if (ok)
        *ok = true;
    if (!area.isEmpty()) {
        const QRectF part = area.intersected(QRectF(0, 0, 1, 1));
        const QRect pixels = QRectF(part.x() * size.width(), part.y() * size.height(), part.width() * size.width(),
                                    part.height() * size.height())
                                 .toAlignedRect()
                                 .intersected(image.rect());
        if (pixels.isEmpty())
            return QString();
        image = image.copy(pixels);
    }
    return Recognise(image, deadlineMs, Ocr::EngineDpi(points, size, dpi));
}
