// The viewer's process memory before and after a very long document and the next one:
//   bench_window_memory LONG.pdf NEXT.pdf
// prints the resident megabytes of the process before the long document and after the
// next one, then the same of the page helper (0 0 when decoding in-process:
// TOMESIFTER_DECODER=inprocess).
#include "decoder/DecoderClient.h"
#include "decoder/RemoteDecoding.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {
double residentMb(pid_t pid) {
    QFile statm(pid ? QStringLiteral("/proc/%1/statm").arg(pid) : QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024 * 1024) : 0;
}

void waitMs(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

bool show(DocumentViewer &v, const QString &path, int settleMs) {
    v.Navigate(path);
    QElapsedTimer t;
    t.start();
    while (v.ReadyState() != 4 && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    waitMs(settleMs);
    return v.ReadyState() == 4 && !v.ShowsNotice();
}
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_window_memory LONG.pdf NEXT.pdf\n");
        return 2;
    }
    const bool helper = qgetenv("TOMESIFTER_DECODER") != "inprocess";
    if (helper)
        RemoteDecoding::Start();
    auto pagesPid = [&] { return helper ? RemoteDecoding::PagesClient()->Pid() : 0; };
    {
        DocumentViewer viewer;
        viewer.resize(1000, 1000);
        viewer.show();
        if (!show(viewer, QString::fromLocal8Bit(argv[2]), 1000)) {
            std::fprintf(stderr, "the next document does not show\n");
            return 1;
        }
        const double before = residentMb(0), helperBefore = helper ? residentMb(pagesPid()) : 0;
        // Long enough for the viewer to measure every page while idle.
        if (!show(viewer, QString::fromLocal8Bit(argv[1]), 8000) ||
            !show(viewer, QString::fromLocal8Bit(argv[2]), 2000)) {
            std::fprintf(stderr, "a document does not show\n");
            return 1;
        }
        const double after = residentMb(0), helperAfter = helper ? residentMb(pagesPid()) : 0;
        std::printf("%.1f %.1f %.1f %.1f\n", before, after, helperBefore, helperAfter);
    }
    RemoteDecoding::Stop();
    return 0;
}
