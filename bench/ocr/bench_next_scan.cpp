// From NextDocument to the first page of the next scan painted, through the decoder
// helper, with the recognition of scans on (the shown one and those after it recognised
// in the low-priority helper meanwhile) or off. Env SCANS: a folder of image-only PDFs;
// OCR=0 turns recognition off. A stay of 1.5 s on each scan lets recognition run.
#include "bench/FormsBench.h"
#include "bench/PaintWatch.h"
#include "decoder/RemoteDecoding.h"
#include "viewer/DocumentViewer.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QTabWidget>

namespace {
PaintWatch *g_watch = nullptr;

void BM_NextScan(benchmark::State &state) {
    TFormTomesifter *w = FormTomesifter;
    int row = 0;
    for (auto _ : state) {
        QElapsedTimer stay;
        stay.start();
        while (stay.elapsed() < 1500)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        LBFiles(w)->setCurrentRow(row++ % (LBFiles(w)->count() - 1));
        g_watch->painted = false;
        QElapsedTimer t;
        t.start();
        w->NextDocument();
        while (!g_watch->painted && t.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        if (!g_watch->painted) {
            state.SkipWithError("the scan was not painted within 10 s");
            break;
        }
    }
}
BENCHMARK(BM_NextScan)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(12);
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RemoteDecoding::Start();
    FormsBench bench(qEnvironmentVariable("SCANS"), QStringLiteral("*.pdf"), {});
    TFormTomesifter *w = bench.w();
    CheckBoxOcr(w)->setChecked(qgetenv("OCR") != "0");
    if (LBFiles(w)->count() < 3) {
        std::fprintf(stderr, "SCANS must hold image-only PDFs\n");
        return 1;
    }
    PageControlAll(w)->setCurrentIndex(0);
    w->resize(1100, 1000);
    w->show();
    PaintWatch watch;
    watch.Watch(WBAll(w));
    g_watch = &watch;
    FormsBench::Run(argc, argv);
    RemoteDecoding::Stop();
    return 0;
}
