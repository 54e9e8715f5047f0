// The restore journal written ahead of the move: a delete killed at any step leaves
// the journal and the files in agreement once the program starts again, the line is
// on disk before the document leaves its folder, and off it again when the move failed.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"

#include "fileops/Leftovers.h"
#include "fileops/RestoreJournal.h"
#include "platform/FileMove.h"
#include "platform/StepSeam.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kOldLine = "/d/old.pdf;/h/old.pdf; 01.02.2024  10:11:12; СОРТИРОВКА ;";

struct Step {
    QByteArray name, path;
};

// A program folder with an earlier journal line, a documents folder with two
// documents, and a holding folder (on another file system when asked).
struct Scene {
    TestDir root;
    QTemporaryDir shm{QStringLiteral("/dev/shm/tst_journal_ahead-XXXXXX")};
    bool across = false;

    explicit Scene(bool acrossFs) : across(acrossFs) {
        root.file(QStringLiteral("home/RestoreList.txt"), kOldLine + "\r\n");
        root.file(QStringLiteral("home/ops.txt"), "EDirToDel.Text=" + QFile::encodeName(hold()) + "\r\n");
        root.file(QStringLiteral("docs/a.pdf"), QByteArray(200 * 1024, 'a'));
        root.file(QStringLiteral("docs/b.pdf"), "b");
        root.dir(QStringLiteral("hold"));
    }
    QString home() const { return root("home/"); }
    QString hold() const { return across ? shm.path() : root("hold"); }
    QString from() const { return root("docs/a.pdf"); }
    QString to() const { return hold() + QStringLiteral("/a.pdf"); }
};

// The delete of /a.pdf on the main window; the hook sees every step.
void deleteFirst(const QString &root, const QString &hold, const StepSeam::Hook &hook) {
    MainWindowFixture fx(root + QStringLiteral("home/"));
    TFormTomesifter *w = fx.w();
    EditDir(w)->setText(root + QStringLiteral("docs"));
    EDirToDel(w)->setText(hold);
    SpinEditSleepDel(w)->setValue(0);
    ListDocuments(w, {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    LBFiles(w)->setCurrentRow(0);
    StepSeam::SetHook(hook);
    w->SpeedButtonDelFileClick();
    StepSeam::SetHook(nullptr);
}

// The child: deletes and prints each step, or dies by SIGKILL at step number killAt.
int child() {
    const QString root = qEnvironmentVariable("TST_AHEAD_ROOT");
    const int killAt = qEnvironmentVariableIntValue("TST_AHEAD_KILL_AT");
    if (qEnvironmentVariableIsSet("TST_AHEAD_NAMED"))
        FileMove::SetUnnamedTemporaries(false);
    int n = 0;
    deleteFirst(root, qEnvironmentVariable("TST_AHEAD_HOLD"), [&](const char *step, const QByteArray &path) {
        if (++n == killAt)
            ::kill(::getpid(), SIGKILL);
        std::printf("%s\t%s\n", step, path.constData());
        std::fflush(stdout);
    });
    return 0;
}

QList<Step> runChild(const Scene &s, bool named, int killAt) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TST_AHEAD_CHILD"), QStringLiteral("1"));
    env.insert(QStringLiteral("TST_AHEAD_ROOT"), s.root.path());
    env.insert(QStringLiteral("TST_AHEAD_HOLD"), s.hold());
    env.insert(QStringLiteral("TST_AHEAD_KILL_AT"), QString::number(killAt));
    if (named)
        env.insert(QStringLiteral("TST_AHEAD_NAMED"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationFilePath(), {});
    p.waitForFinished(60000);
    QList<Step> steps;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (const int tab = line.indexOf('\t'); tab > 0)
            steps << Step{line.left(tab), line.mid(tab + 1)};
    return steps;
}

}  // namespace

class TestJournalAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killAtEachStep_data();
    void killAtEachStep();
    void lineOnDiskAroundTheMove_data();
    void lineOnDiskAroundTheMove();
    void leftoversSweptAtStart();
    void settleBothCopies_data();
    void settleBothCopies();
};

void TestJournalAhead::killAtEachStep_data() {
    QTest::addColumn<bool>("across");
    QTest::addColumn<bool>("named");
    QTest::addColumn<int>("killAt");
    // The steps of an undisturbed delete, each a row; 0 kills at none.
    const struct {
        const char *name;
        bool across, named;
    } roads[] = {{"same file system", false, false},
                 {"across", true, false},
                 {"across, named temporary", true, true}};
    for (const auto &road : roads) {
        Scene s(road.across);
        const QList<Step> steps = runChild(s, road.named, 0);
        if (steps.isEmpty())
            qFatal("the child reached no step");
        for (int i = 0; i <= steps.size(); ++i) {
            const QByteArray at = i == 0 ? QByteArray("after the delete")
                                         : steps[i - 1].name + " " + steps[i - 1].path.mid(steps[i - 1].path.lastIndexOf('/') + 1);
            QTest::addRow("%s, %d: %s", road.name, i, at.constData()) << road.across << road.named << i;
        }
    }
}

void TestJournalAhead::killAtEachStep() {
    QFETCH(bool, across);
    QFETCH(bool, named);
    QFETCH(int, killAt);
    Scene s(across);
    runChild(s, named, killAt);

    const bool atFrom = QFile::exists(s.from()), atTo = QFile::exists(s.to());
    QVERIFY2(atFrom || atTo, "the document is lost");
    // Started again: the Restore tab shows the earlier line and, exactly when the
    // document left its folder, the delete's line; the file says the same.
    MainWindowFixture fx(s.home());
    QStringList shown;
    for (int i = 0; i < ListBoxRest(fx.w())->count(); ++i)
        shown << ListBoxRest(fx.w())->item(i)->text();
    QCOMPARE(shown.value(0).toUtf8(), kOldLine);
    QCOMPARE(shown.size(), atTo ? 2 : 1);
    if (atTo)
        QVERIFY2(shown[1].startsWith(s.from() + QLatin1Char(';') + s.to() + QLatin1Char(';')) &&
                     shown[1].endsWith(RestoreJournal::DeleteMarker() + QLatin1Char(';')),
                 qPrintable(shown[1]));
    QCOMPARE(s.root.read(QStringLiteral("home/RestoreList.txt")), (shown.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    // A move cut short with both copies there is finished at the start.
    QVERIFY2(!QFile::exists(s.from()) || !QFile::exists(s.to()), "the document is in both places");
    // No partial copy is left in the holding folder either.
    QCOMPARE(QDir(s.hold()).entryList(QDir::Files | QDir::Hidden), atTo ? QStringList{"a.pdf"} : QStringList());
}

void TestJournalAhead::lineOnDiskAroundTheMove_data() {
    QTest::addColumn<bool>("secondDelete");
    QTest::addColumn<bool>("moveFails");
    QTest::newRow("first line of a run: the file written whole") << false << false;
    QTest::newRow("next line: appended") << true << false;
    QTest::newRow("move failed: the line taken out, the file written whole") << false << true;
}

// The syncs are counted through the seam that makes them: a line that is not on disk
// before the move starts, or still on disk after a failed move has taken it out,
// shows here, where a kill cannot show it.
void TestJournalAhead::lineOnDiskAroundTheMove() {
    QFETCH(bool, secondDelete);
    QFETCH(bool, moveFails);
    Scene s(false);
    if (moveFails)
        s.root.file(QStringLiteral("hold/a.pdf"), "another a.pdf");  // the move never replaces
    MainWindowFixture fx(s.home());
    TFormTomesifter *w = fx.w();
    EditDir(w)->setText(s.root("docs"));
    EDirToDel(w)->setText(s.hold());
    SpinEditSleepDel(w)->setValue(0);
    ListDocuments(w, {QStringLiteral("/a.pdf"), QStringLiteral("/b.pdf")});
    LBFiles(w)->setCurrentRow(0);
    if (secondDelete)
        w->SpeedButtonDelFileClick();
    const QByteArray journal = QFile::encodeName(s.home() + QStringLiteral("RestoreList.txt"));
    const QByteArray homeFolder = QFile::encodeName(s.root("home"));
    QList<Step> steps;
    StepSeam::SetHook([&](const char *step, const QByteArray &path) { steps << Step{step, path}; });
    w->SpeedButtonDelFileClick();
    StepSeam::SetHook(nullptr);

    QCOMPARE(ListBoxRest(w)->count(), 1 + int(secondDelete) + int(!moveFails));
    QCOMPARE(fx.ui.messages.size(), int(moveFails));
    int move = -1;
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].name == "move")
            move = i;
    QVERIFY(move > 0);
    auto synced = [&](const QByteArray &path, int from, int to) {
        for (int i = from; i < to; ++i)
            if (steps[i].name == "synced" && steps[i].path == path)
                return true;
        return false;
    };
    QVERIFY(synced(journal, 0, move));
    // A file written whole is renamed into place: its folder is synced too.
    if (!secondDelete)
        QVERIFY(synced(homeFolder, 0, move));
    if (moveFails) {
        QVERIFY(synced(journal, move, steps.size()));
        QVERIFY(synced(homeFolder, move, steps.size()));
        QCOMPARE(s.root.read(QStringLiteral("home/RestoreList.txt")), kOldLine + "\r\n");
    }
}

// Temporaries of moves cut short in an earlier run: gone from the holding folder and
// from the library at any depth; one a move still holds, and other dot-files, stay.
void TestJournalAhead::leftoversSweptAtStart() {
    TestDir root;
    const QString hold = root.dir(QStringLiteral("hold")), lib = root.dir(QStringLiteral("lib"));
    root.file(QStringLiteral("home/ops.txt"), "EDirToDel.Text=" + QFile::encodeName(hold) + "\r\n");
    root.file(QStringLiteral("home/baza.Dir"), QFile::encodeName(lib) + "\r\n");
    const QStringList stale = {"hold/.ts-0a1b2c3d", "lib/Book/.ts-1a1b2c3d", "lib/A/B/.ts-2a1b2c3d"};
    const QStringList kept = {"lib/Held/.ts-3a1b2c3d", "lib/.ts-notours!", "lib/.hidden/.ts-4a1b2c3d", "hold/a.pdf"};
    for (const QString &f : stale + kept)
        root.file(f, "partial");
    const int held = ::open(QFile::encodeName(root("lib/Held/.ts-3a1b2c3d")).constData(), O_RDONLY);
    QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
    {
        MainWindowFixture fx(root("home/"));
        FinishLeftoverSweep();
    }
    ::close(held);
    for (const QString &f : stale)
        QVERIFY2(!root.exists(f), qPrintable(f));
    for (const QString &f : kept)
        QVERIFY2(root.exists(f), qPrintable(f));
}

void TestJournalAhead::settleBothCopies_data() {
    QTest::addColumn<QString>("how");  // "killed" (a real delete, killed), "copy", "changed", "link", "restore"
    QTest::addColumn<bool>("sourceGoes");
    QTest::newRow("delete killed between publish and unlink: the source goes") << "killed" << true;
    QTest::newRow("an identical copy at the target: the source goes") << "copy" << true;
    QTest::newRow("the source changed since: both stay") << "changed" << false;
    QTest::newRow("one file under both names (the link road): the old name goes") << "link" << true;
    QTest::newRow("a restore cut short: the held copy goes") << "restore" << true;
}

// A move cut short with its copy published and its source still there is finished at
// the next start: the source goes when the copy is identical, and the journal keeps
// exactly one line for that move, then and at every later start.
void TestJournalAhead::settleBothCopies() {
    QFETCH(QString, how);
    QFETCH(bool, sourceGoes);
    Scene s(how != "link");  // a hard link needs one file system
    const QByteArray a(200 * 1024, 'a');
    const bool back = how == "restore";
    if (how == "killed") {
        int published = 0;
        const QList<Step> steps = runChild(s, false, 0);
        for (int i = 0; i < steps.size() && !published; ++i)
            if (steps[i].name == "published")
                published = i + 1;
        QVERIFY(published > 0);
        s.root.file(QStringLiteral("docs/a.pdf"), a);  // back as it was before that delete
        s.root.file(QStringLiteral("home/RestoreList.txt"), kOldLine + "\r\n");
        QFile::remove(s.to());
        runChild(s, false, published);
    } else {
        // The files and the journal as a kill between publish and unlink leaves them.
        const QByteArray line = RestoreJournal::LineBytes(
            QFile::encodeName(s.from()), QFile::encodeName(s.to()), QDateTime::currentDateTime(),
            back ? RestoreJournal::RestoreMarker() : RestoreJournal::DeleteMarker());
        s.root.file(QStringLiteral("home/RestoreList.txt"), kOldLine + "\r\n" + line);
        QFile held(s.to());
        QVERIFY(held.open(QIODevice::WriteOnly) && held.write(a) == a.size());
        held.close();
        if (how == "link") {
            QFile::remove(s.from());
            QVERIFY(::link(QFile::encodeName(s.to()).constData(), QFile::encodeName(s.from()).constData()) == 0);
        } else if (how == "changed") {
            s.root.file(QStringLiteral("docs/a.pdf"), QByteArray(a).replace(100, 1, "b"));
        }
    }
    const QString source = back ? s.to() : s.from(), target = back ? s.from() : s.to();
    QVERIFY(QFileInfo(source).isFile() && QFileInfo(target).isFile());
    for (int start = 0; start < 2; ++start) {
        MainWindowFixture fx(s.home());
        QCOMPARE(fx.ui.messages, QStringList());
        QCOMPARE(ListBoxRest(fx.w())->count(), 2);
        QVERIFY2(ListBoxRest(fx.w())->item(1)->text().startsWith(s.from() + QLatin1Char(';') + s.to() + QLatin1Char(';')),
                 qPrintable(ListBoxRest(fx.w())->item(1)->text()));
        QCOMPARE(QFileInfo::exists(source), !sourceGoes);
        QFile kept(target);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), a);
        const QByteArray file = s.root.read(QStringLiteral("home/RestoreList.txt"));
        QCOMPARE(file.count("\r\n"), 2);
        QVERIFY(file.endsWith("\r\n"));
    }
}

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("TST_AHEAD_CHILD"))
        return child();
    TestJournalAhead t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_journal_ahead.moc"
