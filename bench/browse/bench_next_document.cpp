// From NextDocument to the first page of the next book painted in the viewer, on the
// offscreen platform, the window sized so that pages are 1000 pixels wide.
// Env BOOKS: a folder holding a.pdf (a one-page PDF), big.pdf, big.djvu and big.djvu
// with an outline of an entry a page, big-outline.djvu (big.fb2, a FictionBook of 1 MB,
// is made there when missing); LIBRARY:
// root folders (":" between them), indexed and checked for copies meanwhile.
// TOMESIFTER_DECODER=inprocess: the documents decoded in this process, by the readers
// linked in, as the window did before its decoder helper (for the comparison).
#include "bench/FormsBench.h"
#include "bench/PaintWatch.h"
#include "decoder/RemoteDecoding.h"
#include "tests/viewer/BookFixtures.h"
#include "viewer/DocumentViewer.h"

#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

namespace {
PaintWatch *g_watch = nullptr;

// stayMs: how long the reader stays on the book shown before (untimed); pages: the
// fewest the book has.
void nextTo(benchmark::State &state, int row, int stayMs = 0, int pages = 100) {
    TFormTomesifter *w = FormTomesifter;
    for (auto _ : state) {
        QElapsedTimer stay;
        stay.start();
        while (stay.elapsed() < stayMs)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        LBFiles(w)->setCurrentRow(row - 1);
        g_watch->painted = false;
        QElapsedTimer t;
        t.start();
        w->NextDocument();
        while (!g_watch->painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        state.SetIterationTime(t.nsecsElapsed() / 1e9);
        // A book painted at its first page is counted on meanwhile: its pages in all are
        // checked once known, out of the time.
        while (!WBAll(w)->PageCountFinal())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (WBAll(w)->PageCount() < pages || WBAll(w)->ShowsNotice())
            state.SkipWithError("the book did not open with its pages");
    }
}
void BM_NextToPdf(benchmark::State &state) { nextTo(state, 1); }
void BM_NextToDjvu(benchmark::State &state) { nextTo(state, 2); }
BENCHMARK(BM_NextToPdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToDjvu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// The same after a stay of 230 ms on the book before: the program begins to read a shown
// book's ISBNs 200 ms after its first pages are painted, so that reading is under way
// when the next book is asked for.
void BM_NextToPdfAfterStay(benchmark::State &state) { nextTo(state, 1, 230); }
void BM_NextToDjvuAfterStay(benchmark::State &state) { nextTo(state, 2, 230); }
BENCHMARK(BM_NextToPdfAfterStay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToDjvuAfterStay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// To a book with an outline, with the outline and information panels hidden and shown:
// shown, the outline and information are read once the first page is painted, and the
// stay lets the reading of the book before run into the next NextDocument.
// The pages stay 1000 pixels wide: the window widens by the panel.
void pagesThousandWide() {
    TFormTomesifter *w = FormTomesifter;
    auto *pages = dynamic_cast<QAbstractScrollArea *>(WBAll(w)->findChild<QWidget *>(QStringLiteral("Pages")));
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        w->resize(w->width() + 1016 - pages->viewport()->width(), 1000);
    }
}
void withPanels(benchmark::State &state, bool shown, int stayMs) {
    WBAll(FormTomesifter)->ShowOutline(shown);
    WBAll(FormTomesifter)->ShowInfo(shown);
    pagesThousandWide();
    nextTo(state, 3, stayMs);
    WBAll(FormTomesifter)->ShowOutline(false);
    WBAll(FormTomesifter)->ShowInfo(false);
    pagesThousandWide();
}
void BM_NextToOutlinedDjvu(benchmark::State &state) { withPanels(state, false, 0); }
void BM_NextToOutlinedDjvuPanelsShown(benchmark::State &state) { withPanels(state, true, 0); }
void BM_NextToOutlinedDjvuPanelsShownAfterStay(benchmark::State &state) { withPanels(state, true, 400); }
BENCHMARK(BM_NextToOutlinedDjvu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToOutlinedDjvuPanelsShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToOutlinedDjvuPanelsShownAfterStay)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
// A FictionBook of 1 MB, laid out in pages, against a PDF of one page (each after the book
// listed before it).
void BM_NextToFb2(benchmark::State &state) { nextTo(state, 4); }
void BM_NextToOnePagePdf(benchmark::State &state) { nextTo(state, 5, 0, 1); }
BENCHMARK(BM_NextToFb2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_NextToOnePagePdf)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (qgetenv("TOMESIFTER_DECODER") != "inprocess")
        RemoteDecoding::Start();
    const QString books = qEnvironmentVariable("BOOKS");
    const QString fb2 = books + QStringLiteral("/big.fb2");
    if (!QFile::exists(fb2))  // 21 chapters of 20 pages' words: about 1 MB
        BookFixtures::WriteFile(fb2, BookFixtures::Fb2(QStringLiteral("UTF-8"), QList<int>(21, 20)));
    FormsBench bench(books, QStringLiteral("a.pdf;big.pdf;big.djvu;big-outline.djvu;big.fb2;a.pdf"),
                     qEnvironmentVariable("LIBRARY").split(QLatin1Char(':'), Qt::SkipEmptyParts));
    TFormTomesifter *w = bench.w();
    if (LBFiles(w)->count() != 6) {
        std::fprintf(stderr, "BOOKS must hold a.pdf, big.pdf, big.djvu and big-outline.djvu\n");
        return 1;
    }
    PageControlAll(w)->setCurrentIndex(0);
    w->show();
    // Pages 1000 pixels wide: the page width is the view's less a margin of 8 each side.
    pagesThousandWide();
    PaintWatch watch;
    watch.Watch(WBAll(w));
    g_watch = &watch;

    FormsBench::Run(argc, argv);
    RemoteDecoding::Stop();
    return 0;
}
