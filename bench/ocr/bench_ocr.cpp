// Recognising one 300-dpi page in-process (Env PAGE: its PNG): the program's recogniser
// against Tesseract's own interface on the same grey image, each engine loaded once.
#include "ocr/Recogniser.h"

#include <benchmark/benchmark.h>
#include <tesseract/baseapi.h>

#include <QGuiApplication>
#include <QImage>

namespace {
QImage &page() {
    static QImage image = QImage(qEnvironmentVariable("PAGE")).convertToFormat(QImage::Format_Grayscale8);
    return image;
}

void BM_Recogniser(benchmark::State &state) {
    static Recogniser recogniser;
    for (auto _ : state)
        benchmark::DoNotOptimize(recogniser.Recognise(page()));
}
BENCHMARK(BM_Recogniser)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TesseractApi(benchmark::State &state) {
    static tesseract::TessBaseAPI *api = [] {
        auto *a = new tesseract::TessBaseAPI;
        a->Init(Ocr::DataFolder().toLocal8Bit().constData(), Ocr::kLanguages, tesseract::OEM_LSTM_ONLY);
        a->SetPageSegMode(tesseract::PSM_AUTO);  // as the tesseract tool and the recogniser
        return a;
    }();
    const QImage &image = page();
    for (auto _ : state) {
        api->SetImage(image.constBits(), image.width(), image.height(), 1, int(image.bytesPerLine()));
        api->SetSourceResolution(300);
        char *text = api->GetUTF8Text();
        benchmark::DoNotOptimize(text);
        delete[] text;
        api->Clear();
    }
}
BENCHMARK(BM_TesseractApi)->Unit(benchmark::kMillisecond)->Iterations(5);
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (page().isNull()) {
        std::fprintf(stderr, "PAGE must name a PNG\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
