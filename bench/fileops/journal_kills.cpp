// Timed kills of a delete: a child process deletes one document and is killed with
// SIGKILL at a random moment of the command; the program is then started again on the
// same folder and its Restore tab compared with where the document is.
//   journal_kills [RUNS] [HOLDING_BASE]   (HOLDING_BASE /dev/shm: a move across)
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "tests/common/MainControls.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace {

// The documents folder as a user's is: many documents, some with side files.
constexpr int kOtherDocs = 2000;
constexpr int kDocBytes = 8 << 20;

int child(const QString &root) {
    Desktop::Recorder recorder;
    Desktop::InstallRecorder(&recorder);
    ProgramFolder::Set(root + QStringLiteral("/home/"));
    CreateForms();
    TFormTomesifter *w = FormTomesifter;
    EditDir(w)->setText(root + QStringLiteral("/docs"));
    EDirToDel(w)->setText(QFile::decodeName(qgetenv("KILLRUN_HOLD")));
    SpinEditSleepDel(w)->setValue(0);
    ListDocuments(w, {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    LBFiles(w)->setCurrentRow(0);
    w->ReleaseDocument();
    std::fputs("go\n", stdout);
    std::fflush(stdout);
    w->DeleteCurrentDocument();
    std::fputs("done\n", stdout);
    std::fflush(stdout);
    for (;;)
        ::pause();
}

struct Outcome {
    bool atFrom, atTo;
    int lines;  // journal lines shown after the restart
};

// The program started again on the folder: what its Restore tab shows.
int shownLines(const QString &home) {
    Desktop::Recorder recorder;
    Desktop::InstallRecorder(&recorder);
    ProgramFolder::Set(home);
    CreateForms();
    const int n = ListBoxRest(FormTomesifter)->count();
    DestroyForms();
    Desktop::InstallRecorder(nullptr);
    return n;
}

void fill(const QString &path, qint64 bytes) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.resize(bytes);
}

// One run: kill after delayUs microseconds from "go", or never when delayUs < 0.
// Returns the outcome and, through tookUs, the time from "go" to "done" if seen.
Outcome runOnce(const QString &holdBase, qint64 delayUs, qint64 *tookUs) {
    QTemporaryDir root;
    QTemporaryDir hold(holdBase + QStringLiteral("/journal-kills-XXXXXX"));
    const QString r = root.path();
    QDir().mkpath(r + QStringLiteral("/home"));
    QDir().mkpath(r + QStringLiteral("/docs"));
    fill(r + QStringLiteral("/docs/a.pdf"), kDocBytes);
    fill(r + QStringLiteral("/docs/b.pdf"), 1000);
    for (int i = 0; i < kOtherDocs; ++i) {
        const QString name = r + QStringLiteral("/docs/other-%1.pdf").arg(i);
        fill(name, 100);
        if (i % 3 == 0)
            fill(name + QStringLiteral(".txt"), 10);
    }

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KILLRUN_CHILD"), r);
    env.insert(QStringLiteral("KILLRUN_HOLD"), hold.path());
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    p.waitForStarted();
    QByteArray out;
    while (!out.contains("go\n") && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    QElapsedTimer since;
    since.start();
    if (delayUs < 0) {
        while (!out.contains("done\n") && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        *tookUs = since.nsecsElapsed() / 1000;
    } else {
        while (since.nsecsElapsed() / 1000 < delayUs) {
        }
    }
    ::kill(pid_t(p.processId()), SIGKILL);
    p.waitForFinished();
    Outcome o;
    o.atFrom = QFile::exists(r + QStringLiteral("/docs/a.pdf"));
    o.atTo = QFile::exists(hold.path() + QStringLiteral("/a.pdf"));
    o.lines = shownLines(r + QStringLiteral("/home/"));
    return o;
}

}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString root = qEnvironmentVariable("KILLRUN_CHILD");
    if (!root.isEmpty())
        return child(root);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 40;
    const QString holdBase = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();

    // The window: the longest of a few undisturbed commands, and a little more.
    qint64 window = 0;
    for (int i = 0; i < 3; ++i) {
        qint64 took = 0;
        runOnce(holdBase, -1, &took);
        window = qMax(window, took);
    }
    window = window * 5 / 4;

    std::mt19937 gen(20240607);
    std::uniform_int_distribution<qint64> at(0, window);
    int moved = 0, lost = 0, phantom = 0;
    for (int i = 0; i < runs; ++i) {
        qint64 unused = 0;
        const Outcome o = runOnce(holdBase, at(gen), &unused);
        moved += o.atTo;
        lost += o.atTo && o.lines == 0;
        phantom += !o.atTo && o.lines > 0;
    }
    std::printf("window %lld us, runs %d, moved %d, lines lost %d, lines without a move %d\n",
                static_cast<long long>(window), runs, moved, lost, phantom);
    return 0;
}
