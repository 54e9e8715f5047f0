// tomesifter-cli-ocr.so: pages drawn by the viewer's page sources and recognised with
// Tesseract, for `ocr` and `isbn-find --ocr`.
#include "cli/Ocr.h"
#include "ocr/Recogniser.h"
#include "viewer/PageSource.h"

#include <QGuiApplication>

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
}  // namespace

extern "C" Q_DECL_EXPORT CliOcrPages *tome_cli_ocr_open(const QString &file, const QString &languages,
                                                       QString *error) {
    const DocumentFormat *format = FindDocumentFormat(file);
    if (PagesNeedGuiApplication(format ? format->name : "")) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        Cli::ReplaceApplication([]() -> QCoreApplication * { return new QGuiApplication(Cli::Argc(), Cli::Argv()); });
    }
    OpenedSource opened = OpenPageSource(file);
    if (!opened.source) {
        *error = OpenFailureText(opened.failure);
        if (!opened.detail.isEmpty())
            *error += QStringLiteral(" (") + opened.detail + QLatin1Char(')');
        return nullptr;
    }
    auto recogniser = std::make_unique<Recogniser>(languages);
    if (!recogniser->Ready()) {
        *error = recogniser->Error();
        return nullptr;
    }
    return new Pages(std::move(opened.source), std::move(recogniser), Ocr::DpiFor(file));
}
