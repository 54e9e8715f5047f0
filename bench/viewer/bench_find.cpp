// Find in a 400-page PDF shown in the viewer: from the text typed to the first hit
// shown, and to every page looked through, on the offscreen platform.
// Env FIND_PDF: the book (made here when missing): 40 lines of words a page, the word
// "needle" once on pages 300, 320, ... 400 (counted from 1).
#include "bench/OffscreenBenchMain.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/FindBar.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

namespace {
bool makeBook(const QString &path) {
    const QStringList words{"lorem", "ipsum", "dolor", "sit", "amet", "consectetur", "adipiscing", "elit", "sed", "do"};
    return TextFixtures::WritePdf(path, 400, 10, [&](QPainter &p, int page) {
        QStringList lines;
        for (int line = 0; line < 40; ++line) {
            QStringList l;
            for (int i = 0; i < 10; ++i)
                l << words[(page + line + i) % words.size()];
            if (line == 20 && page >= 300 && page % 20 == 0)
                l[5] = QStringLiteral("needle");
            lines << l.join(QLatin1Char(' '));
        }
        TextFixtures::DrawLines(p, lines, 40, 60, 18);
    });
}

QString book() {
    const QString path = qEnvironmentVariable("FIND_PDF", QStringLiteral("/tmp/tomesifter-find-400.pdf"));
    if (!QFile::exists(path))
        makeBook(path);
    return path;
}

void find(benchmark::State &state, bool all) {
    DocumentViewer v;
    v.resize(800, 1000);
    v.show();
    v.Navigate(book());
    QElapsedTimer wait;
    wait.start();
    while (v.ReadyState() != 4 && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    auto *bar = v.findChild<FindBar *>();
    auto *edit = bar->findChild<QLineEdit *>(QStringLiteral("EditFind"));
    v.findChild<QAction *>(QStringLiteral("ActionFind"))->trigger();
    int hits = 0;
    for (auto _ : state) {
        edit->clear();
        edit->setText(QStringLiteral("needle"));
        while (all ? !bar->Done() : bar->CurrentPage() < 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 1);
        state.counters["first_hit_page"] = bar->CurrentPage() + 1;
        hits = 0;
        for (const auto &page : bar->Hits())
            hits += int(page.size());
    }
    state.counters["hits"] = hits;
}
void BM_FindFirstHit(benchmark::State &state) { find(state, false); }
void BM_FindAllHits(benchmark::State &state) { find(state, true); }
BENCHMARK(BM_FindFirstHit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_FindAllHits)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
}  // namespace

TOME_OFFSCREEN_BENCHMARK_MAIN()
