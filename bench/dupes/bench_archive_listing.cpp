// The duplicate check's first index of a root of archives, each listed by the decoder
// helper as in the window, against the same index of the same files taken as plain
// files (no helper to ask):
//   bench_archive_listing RUNS ROOT
// prints the median seconds of both, each run from nothing (no cache file).
#include "decoder/RemoteDecoding.h"
#include "dupes/DuplicateFinder.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
// A fresh finder's first refresh of root, runs times (after one untimed): the median.
double firstRefresh(const QString &root, int runs) {
    std::vector<double> seconds;
    for (int i = 0; i <= runs; ++i) {
        DuplicateFinder finder{QString()};
        finder.SetTrees({root});
        QElapsedTimer t;
        t.start();
        finder.Refresh(0);
        if (i > 0)
            seconds.push_back(double(t.nsecsElapsed()) / 1e9);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}
}  // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bench_archive_listing RUNS ROOT\n");
        return 2;
    }
    const int runs = std::max(1, QString::fromLocal8Bit(argv[1]).toInt());
    const QString root = QString::fromLocal8Bit(argv[2]);
    const double plain = firstRefresh(root, runs);
    RemoteDecoding::Start();
    const double listed = firstRefresh(root, runs);
    RemoteDecoding::Stop();
    std::printf("%.4f %.4f\n", listed, plain);
    return 0;
}
