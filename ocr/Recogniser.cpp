// Tesseract behind the recogniser.
#include "ocr/Recogniser.h"

#include "viewer/PageSource.h"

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

QString Recogniser::Recognise(const QImage &image, int deadlineMs) {
    if (!m_api || image.isNull() || image.width() < 3 || image.height() < 3)
        return QString();
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    if (grey.isNull())
        return QString();
    m_api->SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    m_api->SetSourceResolution(int(Ocr::kDpi));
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
    return Recognise(image, deadlineMs);
}
