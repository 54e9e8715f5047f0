// tomesifter-cli-ocr.so: pages drawn by the viewer's page sources and recognised with
// Tesseract, for `ocr` and `isbn-find --ocr`; a picture read as it stands.
#include "cli/Ocr.h"
#include "ocr/Recogniser.h"
#include "viewer/PageSource.h"

#include <QGuiApplication>
#include <QImageReader>

namespace {
class Pages : public CliOcrPages {
public:
    Pages(std::unique_ptr<PageSource> source, std::unique_ptr<Recogniser> recogniser, double dpi)
        : m_source(std::move(source)), m_recogniser(std::move(recogniser)), m_dpi(dpi) {}
    ~Pages() override { m_source->Close(); }
    int PageCount() const override { return m_source->PageCount(); }
    bool Recognise(int page, QString *text) override {
        bool drawn = false;
        *text = m_recogniser->RecognisePage(*m_source, page, QRectF(), Ocr::kDeadlineMs, &drawn, m_dpi);
        return drawn;
    }

private:
    std::unique_ptr<PageSource> m_source;
    std::unique_ptr<Recogniser> m_recogniser;
    double m_dpi;
};

// A picture, one page: handed to the engine in its own format (a grey scan stays grey),
// without the page source's white canvas of 32-bit pixels or the GUI application that
// canvas asks for. Larger than Ocr::kMaxPixels, it is scaled down first.
class Picture : public CliOcrPages {
public:
    Picture(const QString &path, std::unique_ptr<Recogniser> recogniser)
        : m_path(path), m_recogniser(std::move(recogniser)) {}
    int PageCount() const override { return 1; }
    bool Recognise(int page, QString *text) override {
        text->clear();
        if (page != 0)
            return false;
        QImageReader reader(m_path);
        reader.setAutoTransform(true);
        QImage image = reader.read();
        if (image.isNull())
            return false;
        const QSizeF own(image.size());
        const QSize size = Ocr::RenderSize(own, 72);
        if (size != image.size())
            image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        *text = m_recogniser->Recognise(image, Ocr::kDeadlineMs, Ocr::EngineDpi(own, size, 72));
        return true;
    }

private:
    QString m_path;
    std::unique_ptr<Recogniser> m_recogniser;
};
}  // namespace

extern "C" Q_DECL_EXPORT CliOcrPages *tome_cli_ocr_open(const QString &file, const QString &languages,
                                                       QString *error) {
    const DocumentFormat *format = FindDocumentFormat(file);
    const bool picture = !format && QImageReader(file).canRead();
    if (!picture && PagesNeedGuiApplication(format ? format->name : "")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Cli::ReplaceApplication([]() -> QCoreApplication * { return new QGuiApplication(Cli::Argc(), Cli::Argv()); });
    }
    OpenedSource opened;
    if (!picture) {
        opened = OpenPageSource(file);
        if (!opened.source) {
            *error = OpenFailureText(opened.failure);
            if (!opened.detail.isEmpty())
                *error += QStringLiteral(" (") + opened.detail + QLatin1Char(')');
            return nullptr;
        }
    }
    auto recogniser = std::make_unique<Recogniser>(languages);
    if (!recogniser->Ready()) {
        *error = recogniser->Error();
        return nullptr;
    }
    if (picture)
        return new Picture(file, std::move(recogniser));
    return new Pages(std::move(opened.source), std::move(recogniser), Ocr::DpiFor(file));
}
