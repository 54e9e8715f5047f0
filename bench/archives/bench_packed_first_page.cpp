// From showing a document to its first page painted in the viewer, its pages decoded in
// the helper as in the window, on the offscreen platform:
//   bench_packed_first_page RUNS BEFORE DOCUMENT...
// prints, for each document, the median seconds over RUNS, each run showing BEFORE (a
// small document) first, untimed.
#include "bench/PaintWatch.h"
#include "decoder/RemoteDecoding.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
bool showAndWait(DocumentViewer &v, PaintWatch &watch, const QString &path) {
    watch.painted = false;
    v.Navigate(path);
    QElapsedTimer t;
    t.start();
    while (!watch.painted && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return watch.painted && !v.ShowsNotice();
}
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_packed_first_page RUNS BEFORE DOCUMENT...\n");
        return 2;
    }
    RemoteDecoding::Start();
    const int runs = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    const QString before = QString::fromLocal8Bit(argv[2]);
    int rc = 0;
    {
        DocumentViewer viewer;
        viewer.resize(1016, 1000);
        viewer.show();
        PaintWatch watch;
        watch.Watch(&viewer);
        for (int d = 3; d < argc; ++d) {
            const QString path = QString::fromLocal8Bit(argv[d]);
            std::vector<double> times;
            for (int i = 0; i < runs; ++i) {
                if (!showAndWait(viewer, watch, before)) {
                    std::fprintf(stderr, "%s does not show\n", argv[2]);
                    return 1;
                }
                QElapsedTimer t;
                t.start();
                if (!showAndWait(viewer, watch, path)) {
                    std::fprintf(stderr, "%s does not show\n", argv[d]);
                    rc = 1;
                    break;
                }
                times.push_back(double(t.nsecsElapsed()) / 1e9);
            }
            std::sort(times.begin(), times.end());
            std::printf("%s%.4f", d > 3 ? " " : "", times.empty() ? 0.0 : times[times.size() / 2]);
        }
        std::printf("\n");
    }
    RemoteDecoding::Stop();
    return rc;
}
