// The New-book dialog over the root folder ROOT (environment): choosing it (listing,
// title buffer, book list filled, laid out and painted) and the fuzzy search from the click to
// the filled list, beside the bare fuzzy pass over the same book names.
#include "bench/OffscreenBenchMain.h"
#include "bench/textmatch/TitleFile.h"
#include "newbook/BookList.h"
#include "newbook/BookName.h"
#include "newbook/UnitNewBook.h"
#include "textmatch/FuzzyMatcher.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

namespace {
const QString kName = QStringLiteral("Практическое програмирование на языке Python для начинающих");

TFormNewBook &dialog() {
    static TFormNewBook *d = [] {
        auto *nb = new TFormNewBook;
        nb->findChild<QListWidget *>(QStringLiteral("LBDirBibl"))->addItem(qEnvironmentVariable("ROOT"));
        nb->Porog = 0.1;
        nb->show();
        QCoreApplication::processEvents();
        return nb;
    }();
    return *d;
}

// The dialog's controls, by their names.
template <class T> T *control(const char *name) { return dialog().findChild<T *>(QLatin1String(name)); }
QListWidget *roots() { return control<QListWidget>("LBDirBibl"); }
QLineEdit *nameEdit() { return control<QLineEdit>("EditPoiskQ"); }
QListView *bookList() { return control<QListView>("LBDirBook"); }

// Counts the paintings of the book list's rows.
struct PaintCount : QObject {
    int paints = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};
PaintCount &listPaints() {
    static PaintCount *c = [] {
        auto *pc = new PaintCount;
        bookList()->viewport()->installEventFilter(pc);
        return pc;
    }();
    return *c;
}
// What the user waits for after a click: the book list laid out and its visible rows
// painted. The event loop does that from the events the click left (the view's deferred
// layout, then the repaint that asks for), so they are processed until the list has
// painted, with a synchronous repaint as the last resort.
void showBookList() {
    const int before = listPaints().paints;
    for (int pass = 0; pass < 10 && listPaints().paints == before; ++pass)
        QCoreApplication::processEvents();
    if (listPaints().paints == before)
        bookList()->viewport()->repaint();
}

// The rows the list shows at its top after showBookList: a check that it was filled.
int rowsInView() {
    QListView *list = bookList();
    int rows = 0;
    for (int y = 1; y < list->viewport()->height(); y += 2) {
        const QModelIndex i = list->indexAt(QPoint(4, y));
        if (i.isValid())
            rows = i.row() + 1;
    }
    return rows;
}

void chooseRoot() {
    TFormNewBook &d = dialog();
    roots()->setCurrentRow(0);
    d.LBDirBiblClick();
    showBookList();
}

// A root chosen and its names prepared for the matcher: no worker left busy beside
// what is timed next.
void chooseRootSettled() {
    chooseRoot();
    dialog().BookTitles.FuzzyNames();
}

void ChooseRoot(benchmark::State &state) {
    for (auto _ : state)
        chooseRoot();
    state.counters["books"] = dialog().BookList()->Count();
    state.counters["in view"] = rowsInView();
}

void typeName() {
    nameEdit()->blockSignals(true);  // the type-ahead is not part of the search
    nameEdit()->setText(kName);
    nameEdit()->blockSignals(false);
}

void fuzzyClick() {
    dialog().ButtonFuzzyCStrClick();
    // The search runs on a worker; its results reach the list through the event loop.
    while (dialog().Searching())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    showBookList();
}

// The first search after a root was chosen: the book names are prepared for the
// matcher in the background from the choice on. At once: the click waits for what is
// left of that; after typing: half a second later, less than typing this name takes.
void firstClick(benchmark::State &state, int typingMs) {
    for (auto _ : state) {
        state.PauseTiming();
        chooseRoot();
        typeName();
        std::this_thread::sleep_for(std::chrono::milliseconds(typingMs));
        state.ResumeTiming();
        fuzzyClick();
    }
    state.counters["listed"] = dialog().BookList()->Count();
    state.counters["in view"] = rowsInView();
}
void FuzzySearchFirstClickAtOnce(benchmark::State &state) { firstClick(state, 0); }
void FuzzySearchFirstClick(benchmark::State &state) { firstClick(state, 500); }

void FuzzySearchClick(benchmark::State &state) {
    chooseRootSettled();
    typeName();
    fuzzyClick();
    for (auto _ : state)
        fuzzyClick();
    state.counters["listed"] = dialog().BookList()->Count();
    state.counters["in view"] = rowsInView();
}

// The dialog's search without the dialog: scoring, score texts, sorting into rows.
void FuzzySearchNoWindow(benchmark::State &state) {
    chooseRootSettled();
    for (auto _ : state) {
        const FuzzyTitleRows found = FuzzyTitleSearchRows(dialog().BookTitles, kName, 0.1);
        benchmark::DoNotOptimize(found.rows.size());
    }
}

// Only the caption, set for every one of the titles.
void CaptionPerTitle(benchmark::State &state) {
    chooseRootSettled();
    const int n = dialog().BookTitles.Count();
    const QString prefix = QStringLiteral("Создание новой книги ");
    for (auto _ : state)
        for (int i = 1; i <= n; ++i)
            dialog().setWindowTitle(prefix + QString::number(i) + QLatin1Char(' ') + QString::number(n));
}

// What the text-matching benchmark measures: names prepared once, one scoring pass;
// with pauseMs, each pass after the pause the first click follows (a machine idle for a
// while answers the next request more slowly, whoever makes it).
void barePass(benchmark::State &state, int pauseMs) {
    chooseRootSettled();
    const TitleBuffer &b = dialog().BookTitles;
    QStringList upper;
    for (int i = 0; i < b.Count(); ++i)
        upper << b.UpperBookName(i);
    const FuzzyTitles titles(upper);
    for (auto _ : state) {
        if (pauseMs > 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
            state.ResumeTiming();
        }
        const int listed = BareFuzzyPass(titles, kName.toUpper());
        benchmark::DoNotOptimize(listed);
        state.counters["listed"] = listed;
    }
}
void FuzzyBarePass(benchmark::State &state) { barePass(state, 0); }
void FuzzyBarePassAfterPause(benchmark::State &state) { barePass(state, 500); }
}  // namespace

// Repeated, and run with --benchmark_enable_random_interleaving by run.sh, so that the
// other users of a shared machine weigh on the dialog and the bare pass alike; run.sh
// takes the medians.
BENCHMARK(ChooseRoot)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(FuzzySearchFirstClickAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(FuzzySearchFirstClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);
BENCHMARK(FuzzySearchClick)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(FuzzySearchNoWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(CaptionPerTitle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FuzzyBarePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(7);
BENCHMARK(FuzzyBarePassAfterPause)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(3);

TOME_OFFSCREEN_BENCHMARK_MAIN()
