// Selecting across a page of 500 words with the mouse: from a mouse move to the
// selection painted, on the offscreen platform, the page 1000 pixels wide.
#include "bench/OffscreenBenchMain.h"
#include "tests/viewer/TextFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageView.h"
#include "viewer/TextSelection.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QTemporaryDir>

namespace {
// Notes every paint of the page area.
class PaintWatch : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// One A4 page of 25 lines of 20 words.
bool makePage(const QString &path) {
    return TextFixtures::WritePdf(path, 1, 9, [](QPainter &p, int) {
        QStringList lines;
        for (int line = 0; line < 25; ++line) {
            QStringList words;
            for (int i = 0; i < 20; ++i)
                words << QString::number(line * 20 + i);
            lines << words.join(QLatin1Char(' '));
        }
        TextFixtures::DrawLines(p, lines, 40, 60, 30);
    });
}

void send(QWidget *viewport, QEvent::Type type, const QPoint &pos, Qt::MouseButtons buttons) {
    QMouseEvent e(type, pos, viewport->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                  buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &e);
}

void BM_SelectAcrossPage(benchmark::State &state) {
    QTemporaryDir dir;
    dir.setAutoRemove(qEnvironmentVariableIsEmpty("KEEP"));
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    if (!makePage(file)) {
        state.SkipWithError("cannot write the page");
        return;
    }
    DocumentViewer v;
    v.resize(1000 + 16 + 20, 1500);
    v.show();
    v.Navigate(file);
    auto *pages = dynamic_cast<PageView *>(v.findChild<QWidget *>(QStringLiteral("Pages")));
    auto *text = v.findChild<TextSelection *>();
    QElapsedTimer wait;
    wait.start();
    while ((v.ReadyState() != 4 || !text->Knows(0)) && wait.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    if (!text->Knows(0) || text->Words(0).size() != 500) {
        state.SkipWithError(qPrintable(QStringLiteral("%1 words came, not 500").arg(text->Words(0).size())));
        return;
    }
    PaintWatch watch;
    QWidget *viewport = pages->viewport();
    viewport->installEventFilter(&watch);
    const QRect r = pages->PageRect(0);
    const QPoint start(r.x() + r.width() / 20, r.y() + r.height() / 15);
    send(viewport, QEvent::MouseButtonPress, start, Qt::LeftButton);
    // From the page's top left down and across to its foot, and back: every move
    // changes the selection by a few words to a few lines.
    int step = 0, changed = 0;
    for (auto _ : state) {
        const int k = step++ % 50;
        const double f = (k < 25 ? k : 50 - k) / 25.0;
        const QPoint to(r.x() + int(r.width() * (0.1 + 0.8 * f)), r.y() + int(r.height() * (0.07 + 0.85 * f)));
        const int before = watch.paints;
        const qsizetype selected = text->SelectedText().size();
        send(viewport, QEvent::MouseMove, to, Qt::LeftButton);
        // A move that changes no word of the selection paints nothing.
        if (text->SelectedText().size() != selected) {
            ++changed;
            while (watch.paints == before)
                QCoreApplication::processEvents();
        }
    }
    send(viewport, QEvent::MouseButtonRelease, start, Qt::NoButton);
    state.counters["words"] = double(text->Words(0).size());
    state.counters["moves_painted"] = double(changed) / double(step);
}
BENCHMARK(BM_SelectAcrossPage)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(400);
}  // namespace

TOME_OFFSCREEN_BENCHMARK_MAIN()
