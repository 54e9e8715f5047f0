// The New-book dialog's opening, from the hot key (Shift+keypad*) in the main window to
// the dialog's first frame painted, with the root folder ROOT (environment) of many book
// folders as the library; BOOKS: a folder holding a.pdf, the document shown and filed.
// Beside it, an empty dialog's opening: what any modal window costs on this machine.
//   OpenFirst          the run's first opening: no root folder chosen yet, lists empty;
//   OpenRootChosen     every later one: the root chosen at an earlier filing, its book
//                      list (every book folder) kept and painted again;
//   OpenWithProposals  as OpenRootChosen, with nine names proposed for the document
//                      under that root: the name field empty, the best one fills it;
//   OpenWithNoProposals the same with an empty list of proposals;
//   OpenFirstWithProposals the run's first opening with the proposals: their root is
//                      chosen and listed from the proposals' library, not the disk;
//   OpenEmptyDialog    a plain dialog without controls, shown the same way.
// On the offscreen platform; the dialog is closed again, untimed, after each opening.
#include "bench/FormsBench.h"
#include "fileops/FilingController.h"
#include "newbook/BookList.h"
#include "newbook/LibraryFolders.h"
#include "newbook/NameProposals.h"
#include "newbook/UnitNewBook.h"
#include "platform/HotKeys.h"
#include "viewer/DocumentViewer.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {
// Times one modal opening: from the start to the end of the first painting of the
// window (and, when its book list has rows, of those rows), then closes it.
class OpeningWatch : public QObject {
public:
    QDialog *dialog = nullptr;
    QWidget *bookRows = nullptr;  // the book list's viewport, painted when it has rows
    std::function<bool()> rowsShown = [] { return false; };
    QElapsedTimer timer;
    qint64 ns = -1;

    void watch(QDialog *d) {
        dialog = d;
        d->installEventFilter(this);
        for (QWidget *c : d->findChildren<QWidget *>())
            c->installEventFilter(this);
    }
    // Runs the opening; the nanoseconds to its first frame, or -1 when it did not paint.
    qint64 time(const std::function<void()> &open) {
        ns = -1;
        m_painted = m_rowsPainted = m_armed = false;
        timer.start();
        open();
        return ns;
    }
    bool eventFilter(QObject *watched, QEvent *e) override {
        if (e->type() != QEvent::Paint || m_armed || !dialog->isVisible())
            return false;
        m_painted = true;
        m_rowsPainted = m_rowsPainted || watched == bookRows;
        if (rowsShown() && !m_rowsPainted)
            return false;
        // The frame ends when the painting that began here returns to the event loop.
        m_armed = true;
        QTimer::singleShot(0, dialog, [this] {
            ns = timer.nsecsElapsed();
            dialog->reject();
        });
        return false;
    }

private:
    bool m_painted = false, m_rowsPainted = false, m_armed = false;
};

OpeningWatch *g_watch = nullptr;
NewBookProposals g_proposals;  // nine folders of the root, read once
OpeningWatch *g_emptyWatch = nullptr;
QDialog *g_empty = nullptr;

// The main window active on its View tab, as the hot key needs; untimed.
void activateMain() {
    TFormTomesifter *w = FormTomesifter;
    PageControlAll(w)->setCurrentIndex(0);
    w->activateWindow();
    for (int i = 0; i < 200 && QApplication::activeWindow() != w; ++i)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void pressFileKey() { FormTomesifter->HandleHotKey(HotKeys::ModShift, HotKeys::VkMultiply); }

void timeOpenings(benchmark::State &state, OpeningWatch &watch, const std::function<void()> &before,
                  const std::function<void()> &open) {
    for (auto _ : state) {
        before();
        activateMain();
        const qint64 ns = watch.time(open);
        if (ns < 0) {
            state.SkipWithError("the dialog did not open, or was not painted");
            return;
        }
        state.SetIterationTime(ns / 1e9);
    }
}

QListWidget *rootList() { return FormNewBook->findChild<QListWidget *>(QStringLiteral("LBDirBibl")); }

// The names the filing offers the dialog: none (no source, as without proposals), an
// empty list, or g_proposals.
enum class Offered { None, Empty, Nine };
void offer(Offered offered) {
    if (offered == Offered::None)
        FormTomesifter->Filing->SetProposalSource(nullptr);
    else
        FormTomesifter->Filing->SetProposalSource([offered](const ShownDocument &) {
            return offered == Offered::Nine ? g_proposals : NewBookProposals{};
        });
}

// The name field empty, as every filing leaves it.
void clearName() {
    if (!FormNewBook->Name().isEmpty())
        FormNewBook->ClearName();
}

void openFirst(benchmark::State &state, Offered offered) {
    // As at the first filing of a run: the root list is filled from the settings when
    // the dialog opens, nothing is chosen and nothing listed.
    timeOpenings(state, *g_watch, [offered] {
        offer(offered);
        rootList()->clear();
        FormNewBook->BookList()->Clear();
        clearName();
        FormNewBook->BookTitles.Clear();  // no worker left busy beside the opening
    }, pressFileKey);
    state.counters["books"] = FormNewBook->BookList()->Count();
}

void openRootChosen(benchmark::State &state, Offered offered) {
    // The root chosen at an earlier filing (F1 in the dialog): its books stay listed.
    timeOpenings(state, *g_watch, [offered] {
        offer(offered);
        clearName();
        if (rootList()->count() == 0)
            rootList()->addItem(qEnvironmentVariable("ROOT"));
        if (FormNewBook->SelectedRootIndex() != 0 || FormNewBook->BookList()->Count() == 0) {
            FormNewBook->SelectRootFolder(0);
            FormNewBook->BookTitles.FuzzyNames();  // no worker left busy beside the opening
        }
    }, pressFileKey);
    state.counters["books"] = FormNewBook->BookList()->Count();
}

void OpenFirst(benchmark::State &state) { openFirst(state, Offered::None); }
void OpenRootChosen(benchmark::State &state) { openRootChosen(state, Offered::None); }
void OpenWithProposals(benchmark::State &state) { openRootChosen(state, Offered::Nine); }
void OpenWithNoProposals(benchmark::State &state) { openRootChosen(state, Offered::Empty); }
void OpenFirstWithProposals(benchmark::State &state) { openFirst(state, Offered::Nine); }

void OpenEmptyDialog(benchmark::State &state) {
    timeOpenings(state, *g_emptyWatch, [] {}, [] { g_empty->exec(); });
}

BENCHMARK(OpenFirst)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(OpenRootChosen)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(OpenWithProposals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(OpenWithNoProposals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(OpenFirstWithProposals)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
BENCHMARK(OpenEmptyDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(3);
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FormsBench bench(qEnvironmentVariable("BOOKS"), QStringLiteral("a.pdf"), {qEnvironmentVariable("ROOT")});
    TFormTomesifter *w = bench.w();
    if (LBFiles(w)->count() != 1) {
        std::fprintf(stderr, "BOOKS must hold a.pdf\n");
        return 1;
    }
    PageControlAll(w)->setCurrentIndex(0);
    w->resize(1200, 900);
    w->show();
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    // The document on screen, and what the program does in the background once it is
    // shown (its ISBNs and names read) done.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 1500 || WBAll(w)->ReadyState() != 4)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);

    OpeningWatch watch;
    watch.watch(FormNewBook);
    auto *books = FormNewBook->findChild<QAbstractItemView *>(QStringLiteral("LBDirBook"));
    watch.bookRows = books->viewport();
    watch.rowsShown = [] { return FormNewBook->BookList()->Count() > 0; };
    g_watch = &watch;
    auto *empty = new QDialog(w);  // the main window's, gone with it
    OpeningWatch emptyWatch;
    emptyWatch.watch(empty);
    g_empty = empty;
    g_emptyWatch = &emptyWatch;

    // Nine folders spread over the root, as the proposals of a document would name them.
    const QString root = qEnvironmentVariable("ROOT");
    g_proposals.library = LibraryFolders::Read({root});
    const QStringList folders = g_proposals.library->Folders(root);
    for (int i = 0; i < 9 && !folders.isEmpty(); ++i) {
        NameProposal p;
        p.root = root;
        p.folder = folders[int(qsizetype(i) * folders.size() / 9)];
        p.exists = true;
        p.kind = ProposalKind::Equal;
        p.source = NameSource::FileName;
        p.sources = 1u << unsigned(NameSource::FileName);
        g_proposals.list.append(p);
    }

    FormsBench::Run(argc, argv);
    return 0;
}
