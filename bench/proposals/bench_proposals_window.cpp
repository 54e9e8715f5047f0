// The name proposals in the program's window, on the offscreen platform, against the
// book folders of the roots (ROOTS: root folders separated by ":", a root of 100,000
// books among them): the time from the first page of a document painted to its
// proposals ready, and NextDocument to the first page painted with proposals on and off.
// Env DOCS: a folder holding a.pdf and two books named as documents are, one PDF and
// one DjVu ("Язык программированя С++ Страуструп.pdf", "Radio_1985_10.djvu").
#include "bench/FormsBench.h"
#include "browse/BrowseController.h"
#include "names/ProposalsController.h"
#include "viewer/DocumentViewer.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QListWidget>
#include <QTabWidget>

namespace {
// Notes when the viewer's page area is first painted once the viewer is complete, and
// when the proposals of the document shown are ready.
class Watch : public QObject {
public:
    DocumentViewer *viewer = nullptr;
    QElapsedTimer clock;
    qint64 paintedNs = -1, readyNs = -1;
    QString readyFor;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && viewer->ReadyState() == 4 && paintedNs < 0)
            paintedNs = clock.nsecsElapsed();
        return false;
    }
    void ready(const ShownDocument &doc) {
        if (readyNs < 0) {
            readyNs = clock.nsecsElapsed();
            readyFor = doc.openPath;
        }
    }
};

Watch *g_watch = nullptr;

void waitFor(const std::function<bool()> &done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// Shows the document of the row by NextDocument from the row before; the time until
// its first page is painted.
qint64 nextTo(int row) {
    TFormTomesifter *w = FormTomesifter;
    LBFiles(w)->setCurrentRow(row - 1);
    g_watch->paintedNs = g_watch->readyNs = -1;
    g_watch->clock.start();
    w->NextDocument();
    waitFor([] { return g_watch->paintedNs >= 0; });
    return g_watch->paintedNs;
}

void setProposals(bool on) { CheckBoxProposals(FormTomesifter)->setChecked(on); }

// First page painted to proposals ready, the PDF and the DjVu in turn (the proposals
// of the document shown just before are kept, so the same one twice would cost nothing).
void BM_PaintToProposals(benchmark::State &state) {
    setProposals(true);
    int row = 1;
    for (auto _ : state) {
        nextTo(row);
        row = row == 1 ? 2 : 1;
        const QString path = FormTomesifter->Browse->Current().openPath;
        waitFor([&] { return g_watch->readyNs >= 0; });
        if (g_watch->readyFor != path)
            state.SkipWithError("the proposals came for another document");
        state.SetIterationTime(std::max<qint64>(0, g_watch->readyNs - g_watch->paintedNs) / 1e9);
        if (FormTomesifter->Proposals->Ready().list.isEmpty())
            state.SkipWithError("no proposal");
    }
    state.counters["folders"] = FormTomesifter->Proposals->FolderIndex().Snapshot()->Count();
}

// NextDocument to the first page painted (argument: proposals on).
void BM_NextToPage(benchmark::State &state) {
    setProposals(state.range(0) != 0);
    int row = 1;
    for (auto _ : state) {
        state.SetIterationTime(nextTo(row) / 1e9);
        row = row == 1 ? 2 : 1;
        if (WBAll(FormTomesifter)->ShowsNotice())
            state.SkipWithError("the book did not open with its pages");
    }
}
BENCHMARK(BM_PaintToProposals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToPage)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FormsBench bench(qEnvironmentVariable("DOCS"), QStringLiteral("*.pdf;*.djvu"),
                     qEnvironmentVariable("ROOTS").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    TFormTomesifter *w = bench.w();
    if (LBFiles(w)->count() != 3) {
        std::fprintf(stderr, "DOCS must hold a.pdf, one more PDF and one DjVu\n");
        return 1;
    }
    // The library read before the figures are taken.
    waitFor([w] { return !w->Proposals->ReadingRoots(); });
    PageControlAll(w)->setCurrentIndex(0);
    w->show();
    // Pages 1000 pixels wide, as in the browsing figures.
    auto *pages = dynamic_cast<QAbstractScrollArea *>(WBAll(w)->findChild<QWidget *>(QStringLiteral("Pages")));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->resize(w->width() + 1016 - pages->viewport()->width(), 1000);
    }
    Watch watch;
    watch.viewer = WBAll(w);
    pages->viewport()->installEventFilter(&watch);
    QObject::connect(w->Proposals, &ProposalsController::proposalsReady, &watch,
                     [&watch](const ShownDocument &doc) { watch.ready(doc); });
    g_watch = &watch;

    FormsBench::Run(argc, argv);
    return 0;
}
