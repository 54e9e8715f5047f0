// The mover: every road (rename, link and unlink, copy across file systems) either
// moves the file whole, with its mode and time, or leaves everything as it was.
#include "platform/FileMove.h"
#include "platform/StepSeam.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <csignal>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace {

enum class Place {
    SameFolder,
    AcrossShm,        // disk -> /dev/shm
    BackFromShm,      // /dev/shm -> disk
    TinyTmpfs,        // a 64 KiB tmpfs: the copy runs out of room
    ReadOnlyMount,    // the target folder is a read-only bind mount
    ImmutableTarget,  // chattr +i on the target folder
    ImmutableSource,  // chattr +i on the source folder, target across: the copy goes again
};
enum class Setup { Plain, TargetExists, SourceMissing, NonUtf8Name };
// When the user stops a move: before it starts, after its first piece is copied, once
// the copy is whole but before it has its name, or never.
enum class StopAt { Start, Middle, BeforePublish, Never };

// 307203 bytes: far more than the 64 KiB tmpfs can hold, and with a tail that shows a copy cut
// short. finishIfIdentical also changes this tail to get other bytes of the same size.
const QByteArray kContent = QByteArray(300 * 1024, 'q') + "end";

// The mode is set again with fchmod() because open() filters it through the umask: 0640 under a
// umask of 077 would become 0600.
bool writeFile(const QByteArray &path, const QByteArray &bytes, mode_t mode = 0640) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0)
        return false;
    // A short write counts as a failure, so no test starts from a partial file.
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::fchmod(fd, mode);
    // Access time first, then modification time. They are set after the write, which would
    // otherwise change the modification time, and the nanoseconds reveal a copy that keeps whole
    // seconds only.
    const struct timespec times[2] = {{1500000000, 0}, {1577836800, 123456789}};
    ::futimens(fd, times);
    ::close(fd);
    return ok;
}

QByteArray readFile(const QByteArray &path) {
    QFile f(QFile::decodeName(path));
    // Opened by its bytes, since a name that is not valid UTF-8 may not survive the way through
    // QString. The QFile then takes over the descriptor and closes it.
    const int fd = ::open(path.constData(), O_RDONLY);
    // A marker instead of an empty result, so that a missing file is not mistaken for an empty
    // one.
    if (fd < 0 || !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return QByteArray("<missing>");
    return f.readAll();
}

// The names in a folder as bytes, sorted: a name that is not valid UTF-8 counts too.
QList<QByteArray> names(const QByteArray &dir) {
    QList<QByteArray> out;
    // A folder that cannot be opened gives an empty list, the same as an empty folder.
    if (DIR *d = ::opendir(dir.constData())) {
        while (const dirent *e = ::readdir(d)) {
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                out << QByteArray(e->d_name);
        }
        ::closedir(d);
    }
    // readdir() promises no order, and the tests compare whole lists.
    std::sort(out.begin(), out.end());
    return out;
}
int entries(const QByteArray &dir) { return int(names(dir).size()); }

// Runs the queued undo steps when the test function leaves, before its folders go.
struct Cleanup {
    std::vector<std::function<void()>> steps;
    ~Cleanup() {
        // Last queued, first run: a test queues the removal of its folders first and an unmount
        // later, so the unmount comes before the removal. A Cleanup has to be declared after
        // whatever its steps capture by reference.
        while (!steps.empty()) {
            steps.back()();
            steps.pop_back();
        }
    }
};

bool run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    return p.waitForFinished() && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

// Needed before these types can be columns of a test table.
Q_DECLARE_METATYPE(Place)
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(FileMove::Way)
Q_DECLARE_METATYPE(StopAt)

class TestFileMove : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void move_data();
    void move();
    void commandLine_data();
    void commandLine();
    void finishIfIdentical_data();
    void finishIfIdentical();
    void staleTemporaries_data();
    void staleTemporaries();
    void ownTemporaryHeldWhileCopying();
    void fallbackCopyCutShort_data();
    void fallbackCopyCutShort();
    void cancel_data();
    void cancel();
    void racingRename_data();
    void racingRename();
    void copyAttributes_data();
    void copyAttributes();
};

void TestFileMove::move_data() {
    QTest::addColumn<Place>("place");
    QTest::addColumn<FileMove::Way>("way");
    QTest::addColumn<Setup>("setup");
    // Doubles as the switch between the two halves of move(). Apart from "cannot remove the
    // source", the texts are pieces of the system's English error messages, such as "File exists"
    // for EEXIST.
    QTest::addColumn<QString>("reason");  // empty: moved

    using W = FileMove::Way;
    QTest::newRow("same folder") << Place::SameFolder << W::Auto << Setup::Plain << "";
    QTest::newRow("same folder, target exists") << Place::SameFolder << W::Auto << Setup::TargetExists << "File exists";
    // The explicit ways force roads that Auto need not take within one folder, so each is tried on
    // an ordinary file system.
    QTest::newRow("link road") << Place::SameFolder << W::LinkUnlink << Setup::Plain << "";
    QTest::newRow("link road, target exists") << Place::SameFolder << W::LinkUnlink << Setup::TargetExists << "File exists";
    QTest::newRow("copy road, same file system") << Place::SameFolder << W::Copy << Setup::Plain << "";
    QTest::newRow("across to /dev/shm") << Place::AcrossShm << W::Auto << Setup::Plain << "";
    QTest::newRow("across with a hidden temporary name") << Place::AcrossShm << W::CopyNamed << Setup::Plain << "";
    QTest::newRow("back from /dev/shm") << Place::BackFromShm << W::Auto << Setup::Plain << "";
    QTest::newRow("across, target exists") << Place::AcrossShm << W::Auto << Setup::TargetExists << "File exists";
    QTest::newRow("across, source missing") << Place::AcrossShm << W::Auto << Setup::SourceMissing << "No such file";
    QTest::newRow("same folder, source missing") << Place::SameFolder << W::Auto << Setup::SourceMissing << "No such file";
    QTest::newRow("disk full during the copy") << Place::TinyTmpfs << W::Auto << Setup::Plain << "No space left";
    QTest::newRow("disk full, hidden temporary name") << Place::TinyTmpfs << W::CopyNamed << Setup::Plain << "No space left";
    QTest::newRow("target folder read-only mount") << Place::ReadOnlyMount << W::Auto << Setup::Plain << "Read-only file system";
    QTest::newRow("target folder immutable") << Place::ImmutableTarget << W::Auto << Setup::Plain << "Operation not permitted";
    // The copy itself succeeds here and only the removal of the source fails. The move must then
    // take its copy back, or the document would exist twice.
    QTest::newRow("source cannot be removed after the copy") << Place::ImmutableSource << W::Auto << Setup::Plain << "cannot remove the source";
    QTest::newRow("name not valid UTF-8, same folder") << Place::SameFolder << W::Auto << Setup::NonUtf8Name << "";
    QTest::newRow("name not valid UTF-8, across") << Place::AcrossShm << W::Auto << Setup::NonUtf8Name << "";
}

void TestFileMove::move() {
    QFETCH(Place, place);
    QFETCH(FileMove::Way, way);
    QFETCH(Setup, setup);
    QFETCH(QString, reason);

    QTemporaryDir disk;
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    QVERIFY(disk.isValid() && shm.isValid());
    Cleanup undo;
    // Names that are not valid UTF-8 are beyond QTemporaryDir's own removal.
    undo.steps.push_back([&] { run(QStringLiteral("rm"), {QStringLiteral("-rf"), disk.path(), shm.path()}); });
    const QByteArray diskDir = QFile::encodeName(disk.path());
    QByteArray srcDir = diskDir + "/in", dstDir = diskDir + "/out";
    QVERIFY(::mkdir(srcDir.constData(), 0755) == 0 && ::mkdir(dstDir.constData(), 0755) == 0);

    auto needRoot = [](const char *what) {
        if (::geteuid() != 0)
            QSKIP(qPrintable(QStringLiteral("needs root to %1").arg(QLatin1String(what))));
    };
    switch (place) {
    case Place::SameFolder:
        // Source and target differ by name only in this case; the "moved-" prefix is added below.
        dstDir = srcDir;
        break;
    case Place::AcrossShm:
        dstDir = QFile::encodeName(shm.path());
        break;
    case Place::BackFromShm:
        srcDir = QFile::encodeName(shm.path());
        break;
    case Place::TinyTmpfs:
        needRoot("mount a tiny tmpfs");
        if (::mount("tmpfs", dstDir.constData(), "tmpfs", 0, "size=64k") != 0)
            QSKIP("cannot mount a tmpfs here");
        // Captured by value, so the step keeps this path whatever happens to the variable later.
        undo.steps.push_back([dstDir] { ::umount(dstDir.constData()); });
        break;
    case Place::ReadOnlyMount: {
        needRoot("make a read-only bind mount");
        const QByteArray real = diskDir + "/real";
        QVERIFY(::mkdir(real.constData(), 0755) == 0);
        // Read-only takes two calls: Linux ignores that flag while a bind mount is being made and
        // honours it on the remount. The unmount is queued between them, so a refused remount is
        // still undone.
        if (::mount(real.constData(), dstDir.constData(), nullptr, MS_BIND, nullptr) != 0)
            QSKIP("cannot bind-mount here");
        undo.steps.push_back([dstDir] { ::umount(dstDir.constData()); });
        if (::mount(nullptr, dstDir.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            QSKIP("cannot make the bind mount read-only");
        break;
    }
    case Place::ImmutableTarget:
    case Place::ImmutableSource:
        break;  // made immutable once the files are in place
    }

    // The bytes ff and fe never occur in UTF-8, so a mover that passed the name through a text
    // type would look for another file.
    const QByteArray name = setup == Setup::NonUtf8Name ? QByteArray("kniga-\xff\xfe.pdf") : QByteArray("kniga.pdf");
    const QByteArray src = srcDir + "/" + name;
    const QByteArray dst = dstDir + "/" + (place == Place::SameFolder ? "moved-" + name : name);
    if (setup != Setup::SourceMissing)
        QVERIFY(writeFile(src, kContent));
    if (setup == Setup::TargetExists)
        QVERIFY(writeFile(dst, "already here", 0600));

    // Done only now because nothing can be created in an immutable folder. With the source folder
    // immutable the target moves to /dev/shm, which forces a copy.
    if (place == Place::ImmutableTarget || place == Place::ImmutableSource) {
        needRoot("set the immutable attribute");
        const QByteArray folder = place == Place::ImmutableTarget ? dstDir : srcDir;
        if (place == Place::ImmutableSource)
            dstDir = QFile::encodeName(shm.path());
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), QFile::decodeName(folder)}))
            QSKIP("chattr +i does not work here");
        // Runs before the queued rm, which could not empty an immutable folder.
        undo.steps.push_back([folder] { run(QStringLiteral("chattr"), {QStringLiteral("-i"), QFile::decodeName(folder)}); });
    }
    // Worked out again, as dst was built before dstDir was switched to /dev/shm for the immutable
    // source.
    const QByteArray target = place == Place::ImmutableSource ? dstDir + "/" + name : dst;
    // Counted after the setup, so a target that was there beforehand is included.
    const int targetEntriesBefore = entries(dstDir);

    QString error;
    const bool moved = FileMove::MoveNative(src, target, &error, way);

    if (reason.isEmpty()) {
        QVERIFY2(moved, qPrintable(error));
        QCOMPARE(readFile(target), kContent);
        QVERIFY(::access(src.constData(), F_OK) != 0);
        struct stat st;
        QVERIFY(::stat(target.constData(), &st) == 0);
        // The mask drops the file type bits and leaves the permission and special bits.
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1577836800));
        // Within one folder a new name replaces the old and the count stays the same; anywhere
        // else it grows by one. A forgotten temporary would add one more.
        QCOMPARE(qint64(st.st_mtim.tv_nsec), qint64(123456789));
        // Nothing but the file itself is left in the target folder.
        QCOMPARE(entries(dstDir), targetEntriesBefore + (place == Place::SameFolder ? 0 : 1));
    } else {
        QVERIFY(!moved);
        // Only a part of the text is compared, which leaves the wording around the reason free.
        QVERIFY2(error.contains(reason), qPrintable(error));
        if (setup != Setup::SourceMissing)
            QCOMPARE(readFile(src), kContent);
        if (setup == Setup::TargetExists)
            QCOMPARE(readFile(target), QByteArray("already here"));
        else if (place != Place::SameFolder || setup == Setup::SourceMissing)
            QVERIFY2(::access(target.constData(), F_OK) != 0, "a partial or extra copy was left");
        // The names count too, so a temporary file left behind is found even though the target
        // itself is absent.
        QCOMPARE(entries(dstDir), targetEntriesBefore);
    }
}

void TestFileMove::commandLine_data() {
    QTest::addColumn<QString>("script");  // run by sh in a fresh folder; $CLI is the tool
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stderrHas");
    // Comparing the whole folder catches stray files as well: a refused move of a to an existing b
    // must leave exactly "a b".
    QTest::addColumn<QByteArray>("after");  // the folder's names afterwards, sorted, joined by " "

    // The exit codes set here: 0 for moved, 1 for a move that failed, 2 for a wrong call.
    QTest::newRow("moved") << "echo a > a; \"$CLI\" move a b" << 0 << "" << QByteArray("b");
    QTest::newRow("target exists") << "echo a > a; echo b > b; \"$CLI\" move a b" << 1 << "File exists" << QByteArray("a b");
    QTest::newRow("source missing") << "\"$CLI\" move a b" << 1 << "No such file" << QByteArray();
    QTest::newRow("bad usage") << "echo a > a; \"$CLI\" move a" << 2 << "usage:" << QByteArray("a");
    // The shell's printf turns \377 into the byte ff. The "ok" goes to the error stream because
    // that is the one the test reads.
    QTest::newRow("name not valid UTF-8")
        << "n=$(printf 'x\\377.pdf'); echo a > \"$n\"; \"$CLI\" move \"$n\" \"$n.2\" && test -f \"$n.2\" && echo ok >&2"
        << 0 << "ok" << QByteArray("x\xff.pdf.2");
}

void TestFileMove::commandLine() {
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QString, stderrHas);
    QFETCH(QByteArray, after);
    // The tool is a separate program, so its path has to come from outside; without it every row
    // is skipped.
    const QString cli = qEnvironmentVariable("TOMESIFTER_CLI");
    if (cli.isEmpty())
        QSKIP("TOMESIFTER_CLI is not set");
    QTemporaryDir dir;
    Cleanup undo;
    // The last row leaves a name that is not valid UTF-8, so the folder is emptied with rm, as in
    // move().
    undo.steps.push_back([&] { run(QStringLiteral("rm"), {QStringLiteral("-rf"), dir.path()}); });
    QProcess p;
    // Lets the scripts use bare names such as a and b.
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CLI"), cli);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});
    QVERIFY(p.waitForFinished());
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(err.contains(stderrHas), qPrintable(err));
    QCOMPARE(names(QFile::encodeName(dir.path())).join(' '), after);
}

void TestFileMove::finishIfIdentical_data() {
    // Any other word than the first four makes a hard link, the last branch of the test.
    QTest::addColumn<QString>("there");  // at the target: "copy", "other bytes", "longer", "link", "same file"
    QTest::addColumn<bool>("finish");   // asked to finish a move cut short
    QTest::addColumn<bool>("moved");
    QTest::newRow("identical copy: the source goes") << "copy" << true << true;
    // The same files as the row above with only the request missing: identical content alone must
    // not be enough to remove the source.
    QTest::newRow("identical copy, not asked: refused") << "copy" << false << false;
    QTest::newRow("same size, other bytes: refused") << "other bytes" << true << false;
    QTest::newRow("longer: refused") << "longer" << true << false;
    QTest::newRow("a link to a copy: refused") << "link" << true << false;
    // Both names are one file, so removing the source name loses nothing.
    QTest::newRow("the same file under both names: the source name goes") << "same file" << true << true;
}

void TestFileMove::finishIfIdentical() {
    QFETCH(QString, there);
    QFETCH(bool, finish);
    QFETCH(bool, moved);
    QTemporaryDir disk;
    const QByteArray dir = QFile::encodeName(disk.path());
    const QByteArray src = dir + "/a.pdf", dst = dir + "/held.pdf";
    QVERIFY(writeFile(src, kContent));
    if (there == "copy")
        QVERIFY(writeFile(dst, kContent));
    else if (there == "other bytes")
        QVERIFY(writeFile(dst, QByteArray(kContent).replace("end", "END")));
    else if (there == "longer")
        QVERIFY(writeFile(dst, kContent + "x"));
    else if (there == "link")
        QVERIFY(writeFile(dir + "/copy.pdf", kContent) && ::symlink((dir + "/copy.pdf").constData(), dst.constData()) == 0);
    else
        QVERIFY(::link(src.constData(), dst.constData()) == 0);
    const QByteArray before = readFile(dst);
    QString error;
    // The existing target is the subject here, so the way is left to Auto and no failure details
    // are asked for.
    const bool ok = FileMove::MoveNative(src, dst, &error, FileMove::Way::Auto, nullptr,
                                         finish ? FileMove::Existing::FinishIfIdentical : FileMove::Existing::Refuse);
    QCOMPARE(ok, moved);
    // The source is gone exactly when the move reports success.
    QCOMPARE(::access(src.constData(), F_OK) == 0, !moved);
    // Checked in every row: whether finished or refused, the move must not write to the target.
    QCOMPARE(readFile(dst), before);
    if (!moved)
        QVERIFY2(error.contains("File exists"), qPrintable(error));
}

void TestFileMove::staleTemporaries_data() {
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("kind");  // "file", "held" (locked), "folder", "link"
    QTest::addColumn<bool>("removed");
    // The rows below pin the pattern down: ".ts-" and exactly eight lower-case hex digits, on an
    // ordinary file that nobody has locked.
    QTest::newRow("ours, left unlocked") << QByteArray(".ts-0a1b2c3d") << "file" << true;
    QTest::newRow("ours, held by a move") << QByteArray(".ts-0a1b2c3d") << "held" << false;
    QTest::newRow("another program's dot-file") << QByteArray(".ts-notours!") << "file" << false;
    QTest::newRow("capitals are not ours") << QByteArray(".ts-0A1B2C3D") << "file" << false;
    QTest::newRow("longer is not ours") << QByteArray(".ts-0a1b2c3d4") << "file" << false;
    QTest::newRow("a folder of that name") << QByteArray(".ts-0a1b2c3d") << "folder" << false;
    QTest::newRow("a link of that name") << QByteArray(".ts-0a1b2c3d") << "link" << false;
}

// Leftovers of moves cut short go before the next move into their folder, and only they.
void TestFileMove::staleTemporaries() {
    QFETCH(QByteArray, name);
    QFETCH(QString, kind);
    QFETCH(bool, removed);
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    const QByteArray in = QFile::encodeName(disk.path()), out = QFile::encodeName(shm.path());
    const QByteArray leftover = out + "/" + name;
    int held = -1;
    if (kind == "folder") {
        QVERIFY(::mkdir(leftover.constData(), 0700) == 0);
    } else if (kind == "link") {
        // The link points out of the swept folder to a file that exists, so it is not a dangling
        // one.
        QVERIFY(writeFile(in + "/target", "keep"));
        QVERIFY(::symlink((in + "/target").constData(), leftover.constData()) == 0);
    } else {
        QVERIFY(writeFile(leftover, "partial"));
        if (kind == "held") {
            held = ::open(leftover.constData(), O_RDONLY);
            // A flock() lock belongs to the opened file, not to the process, so it also stands
            // against a second open made by this same program. That lets the test play the other
            // move.
            QVERIFY(held >= 0 && ::flock(held, LOCK_EX) == 0);
        }
    }
    QVERIFY(writeFile(in + "/doc.pdf", kContent));
    // Makes the mover use a named temporary, so the check at the end also shows that its own one
    // is gone.
    FileMove::SetUnnamedTemporaries(false);
    QString error;
    const bool moved = FileMove::MoveNative(in + "/doc.pdf", out + "/doc.pdf", &error);
    // The setting lasts beyond the move, so it is put back before the first check that could leave
    // the function.
    FileMove::SetUnnamedTemporaries(true);
    QVERIFY2(moved, qPrintable(error));
    QCOMPARE(::access(leftover.constData(), F_OK) != 0, removed);
    if (held >= 0)
        ::close(held);
    // Nothing else of ours is left: the move's own temporary is gone too.
    QList<QByteArray> expected{"doc.pdf"};
    // A name that is not to be swept must be in the folder beside the moved document.
    if (!removed)
        expected << name;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(names(out), expected);
}

// A sweep that runs while a move writes its temporary leaves it alone.
void TestFileMove::ownTemporaryHeldWhileCopying() {
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    const QByteArray in = QFile::encodeName(disk.path()), out = QFile::encodeName(shm.path());
    QVERIFY(writeFile(in + "/doc.pdf", kContent));
    // Stays -1 if the hook is never reached, so the 0 expected below means that the sweep did run
    // and removed nothing.
    int swept = -1;
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        // At "copied" the content is complete but the target name is not there yet, the moment
        // when the temporary looks most like a leftover.
        if (std::strcmp(step, "copied") == 0)
            swept = FileMove::RemoveStaleTemporaries(out);
    });
    FileMove::SetUnnamedTemporaries(false);
    const bool moved = FileMove::MoveNative(in + "/doc.pdf", out + "/doc.pdf");
    FileMove::SetUnnamedTemporaries(true);
    StepSeam::SetHook(nullptr);
    QCOMPARE(swept, 0);
    QVERIFY(moved);
    QCOMPARE(readFile(out + "/doc.pdf"), kContent);
}

void TestFileMove::fallbackCopyCutShort_data() {
    QTest::addColumn<bool>("dies");  // the child dies at the limit, or its write fails
    QTest::newRow("killed in the copy: the next move clears the leftover") << true;
    QTest::newRow("a failed write: nothing is left") << false;
}

// A child copies across with a named temporary under a small file-size limit, as a
// move onto a file system without unnamed temporaries cut short by a kill or a full
// disk would; no root needed.
void TestFileMove::fallbackCopyCutShort() {
    QFETCH(bool, dies);
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    const QByteArray in = QFile::encodeName(disk.path()), out = QFile::encodeName(shm.path());
    // 1 MiB against the child's limit of 64 KiB, so the copy cannot be finished.
    QVERIFY(writeFile(in + "/big.pdf", QByteArray(1 << 20, 'b')));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The value picks what happens at the limit; that the variable is set at all is what sends
    // main() into the child's branch.
    env.insert(QStringLiteral("TST_FILEMOVE_LIMITED"), dies ? QStringLiteral("die") : QStringLiteral("fail"));
    env.insert(QStringLiteral("TST_FILEMOVE_FROM"), QFile::decodeName(in + "/big.pdf"));
    env.insert(QStringLiteral("TST_FILEMOVE_TO"), QFile::decodeName(out + "/big.pdf"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    // Death by the signal is reported as a crash; a refused write lets the child carry on and exit
    // normally.
    QCOMPARE(child.exitStatus(), dies ? QProcess::CrashExit : QProcess::NormalExit);
    if (!dies)
        QCOMPARE(child.exitCode(), 1);  // not moved
    QCOMPARE(readFile(in + "/big.pdf"), QByteArray(1 << 20, 'b'));
    const QList<QByteArray> left = names(out);
    if (!dies) {
        // Here the mover was still running after the error, so it has to remove its temporary
        // itself.
        QCOMPARE(left, QList<QByteArray>());
        return;
    }
    // A killed process cannot clean up, so its temporary stays. The kernel drops the file locks of
    // a dead process, which makes the leftover count as stale for the next move.
    QCOMPARE(left.size(), 1);
    QVERIFY2(left[0].startsWith(".ts-"), left[0].constData());
    // The next move into the folder, here on the same road, finds it stale.
    QVERIFY(writeFile(in + "/small.pdf", "s"));
    FileMove::SetUnnamedTemporaries(false);
    QVERIFY(FileMove::MoveNative(in + "/small.pdf", out + "/small.pdf"));
    FileMove::SetUnnamedTemporaries(true);
    QCOMPARE(names(out), QList<QByteArray>{"small.pdf"});
}

void TestFileMove::cancel_data() {
    QTest::addColumn<bool>("across");  // to /dev/shm, or within the folder
    QTest::addColumn<FileMove::Way>("way");
    QTest::addColumn<StopAt>("stopAt");
    using W = FileMove::Way;
    QTest::newRow("across, not stopped") << true << W::Auto << StopAt::Never;
    QTest::newRow("across, stopped at the start") << true << W::Auto << StopAt::Start;
    QTest::newRow("across, stopped in the middle") << true << W::Auto << StopAt::Middle;
    QTest::newRow("across, stopped before the copy has its name") << true << W::Auto << StopAt::BeforePublish;
    QTest::newRow("hidden temporary, not stopped") << true << W::CopyNamed << StopAt::Never;
    QTest::newRow("hidden temporary, stopped in the middle") << true << W::CopyNamed << StopAt::Middle;
    QTest::newRow("hidden temporary, stopped before its rename") << true << W::CopyNamed << StopAt::BeforePublish;
    QTest::newRow("rename, stopped at the start") << false << W::Auto << StopAt::Start;
    QTest::newRow("rename, not stopped") << false << W::Auto << StopAt::Never;
}

// A big file moved across tells its progress; stopped anywhere before the copy has its
// name, the source stays whole and nothing is left beside the target.
void TestFileMove::cancel() {
    QFETCH(bool, across);
    QFETCH(FileMove::Way, way);
    QFETCH(StopAt, stopAt);
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    QVERIFY(disk.isValid() && shm.isValid());
    const QByteArray in = QFile::encodeName(disk.path()) + "/in";
    const QByteArray out = across ? QFile::encodeName(shm.path()) : QFile::encodeName(disk.path()) + "/out";
    // The second folder is needed only for the rename road; across, the target is the /dev/shm
    // folder itself.
    QVERIFY(::mkdir(in.constData(), 0755) == 0 && (across || ::mkdir(out.constData(), 0755) == 0));
    // Several pieces of the copy, the last one short.
    const QByteArray big = QByteArray(9 << 20, 'b') + "end";
    QVERIFY(writeFile(in + "/big.djvu", big));

    // Already true for Start, so the move finds the request before it does anything.
    std::atomic<bool> stop{stopAt == StopAt::Start};
    QList<QPair<qint64, qint64>> reports;
    FileMove::Progress progress;
    progress.cancel = &stop;
    // Keeps each report, so the course of the copy can be checked after the move.
    progress.report = [&](qint64 done, qint64 total) {
        reports << qMakePair(done, total);
        // The first report says 0 bytes and is let pass. The second one, after the first piece,
        // raises the flag, which is why exactly two reports are expected for Middle.
        if (stopAt == StopAt::Middle && done > 0)
            stop = true;
    };
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        // All bytes are copied and reported at this step, so the last report equals the file size
        // although the move is then given up.
        if (stopAt == StopAt::BeforePublish && std::strcmp(step, "copied") == 0)
            stop = true;
    });
    QString error;
    MoveFailure failure;
    const bool moved = FileMove::MoveNative(in + "/big.djvu", out + "/big.djvu", &error, way, &failure,
                                            FileMove::Existing::Refuse, &progress);
    StepSeam::SetHook(nullptr);

    for (int i = 0; i < reports.size(); ++i) {
        // The total stays the full size throughout, and the amount done may repeat but not go
        // back.
        QCOMPARE(reports[i].second, qint64(big.size()));
        QVERIFY(reports[i].first >= (i ? reports[i - 1].first : 0));
    }
    if (stopAt == StopAt::Never) {
        QVERIFY2(moved, qPrintable(error));
        QCOMPARE(readFile(out + "/big.djvu"), big);
        QCOMPARE(names(in), QList<QByteArray>());
        QCOMPARE(names(out), QList<QByteArray>{"big.djvu"});
        // A rename copies nothing, so no number of reports is demanded from it.
        if (across) {  // from nothing to the whole file, piece by piece
            QVERIFY(reports.size() > 3);
            // 9437187 bytes: the row of reports has to begin at 0 and end at exactly that number.
            QCOMPARE(reports.first().first, qint64(0));
            QCOMPARE(reports.last().first, qint64(big.size()));
        }
        return;
    }
    QVERIFY(!moved);
    // Cancelling has its own step and code, so a caller can tell it from a real error.
    QCOMPARE(failure.step, MoveFailure::Step::Cancelled);
    QCOMPARE(failure.code, ECANCELED);
    QVERIFY2(error.startsWith("cancelled"), qPrintable(error));
    QVERIFY(MoveFailureReason(failure).contains(QStringLiteral("отменён")));
    QCOMPARE(readFile(in + "/big.djvu"), big);
    QCOMPARE(names(out), QList<QByteArray>());  // no target, no temporary
    // Stopped before it began, the move must not even give the opening report of 0 bytes.
    if (stopAt == StopAt::Start)
        QCOMPARE(reports.size(), 0);
    if (stopAt == StopAt::Middle)  // the copy stopped after the piece that asked
        QVERIFY(reports.size() == 2 && reports.last().first < big.size());
    if (stopAt == StopAt::BeforePublish)
        QCOMPARE(reports.last().first, qint64(big.size()));
}

enum class Road { Across, AcrossNamed, CopyOneFs, TmpfsToTmpfs, LinkUnlink, FinishCutShort };
Q_DECLARE_METATYPE(Road)

void TestFileMove::racingRename_data() {
    QTest::addColumn<Road>("road");
    QTest::addColumn<QByteArray>("step");  // where another program renames its file onto the source
    // Two moments: "published" is reached once the copy has its name, "removing source" after the
    // source's name was found to hold the same file still. A change at the second one slips past
    // that check.
    const QByteArray published = "published", checked = "removing source";
    QTest::newRow("across, at publishing") << Road::Across << published;
    QTest::newRow("across, after the name was checked") << Road::Across << checked;
    QTest::newRow("across with a hidden temporary, at publishing") << Road::AcrossNamed << published;
    QTest::newRow("across with a hidden temporary, after the check") << Road::AcrossNamed << checked;
    QTest::newRow("the copy road on one file system, at publishing") << Road::CopyOneFs << published;
    QTest::newRow("the copy road on one file system, after the check") << Road::CopyOneFs << checked;
    QTest::newRow("tmpfs to another tmpfs, at publishing") << Road::TmpfsToTmpfs << published;
    QTest::newRow("tmpfs to another tmpfs, after the check") << Road::TmpfsToTmpfs << checked;
    // This road and the next are tried at the later step only.
    QTest::newRow("link road, after the check") << Road::LinkUnlink << checked;
    QTest::newRow("finishing a move cut short, after the check") << Road::FinishCutShort << checked;
}

// Between the copy and the removal of the source another program renames a file of
// its own onto the source's name: that file is kept, the copy is the document, and
// the move says so.
void TestFileMove::racingRename() {
    QFETCH(Road, road);
    QFETCH(QByteArray, step);
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    QVERIFY(disk.isValid() && shm.isValid());
    Cleanup undo;
    // Both folders are on one disk unless a case below sends one of them elsewhere.
    QByteArray in = QFile::encodeName(disk.path()) + "/in", out = QFile::encodeName(disk.path()) + "/out";
    FileMove::Way way = FileMove::Way::Auto;
    switch (road) {
    case Road::Across:
    case Road::AcrossNamed:
        out = QFile::encodeName(shm.path());
        way = road == Road::Across ? FileMove::Way::Auto : FileMove::Way::CopyNamed;
        break;
    case Road::CopyOneFs:
        way = FileMove::Way::Copy;
        break;
    case Road::TmpfsToTmpfs:
        in = QFile::encodeName(shm.path());
        if (::geteuid() != 0)
            QSKIP("needs root to mount a second tmpfs");
        // The folder must exist before something can be mounted on it. The loop below then meets
        // it again and accepts EEXIST.
        QVERIFY(::mkdir(out.constData(), 0755) == 0);
        // 4 MiB leave ample room for the 300 KiB document, so the race is what stops the move, not
        // a full disk.
        if (::mount("tmpfs", out.constData(), "tmpfs", 0, "size=4m") != 0)
            QSKIP("cannot mount a tmpfs here");
        undo.steps.push_back([out] { ::umount(out.constData()); });
        break;
    case Road::LinkUnlink:
        way = FileMove::Way::LinkUnlink;
        break;
    case Road::FinishCutShort:
        break;
    }
    for (const QByteArray &folder : {in, out})
        QVERIFY(::mkdir(folder.constData(), 0755) == 0 || errno == EEXIST);
    const QByteArray src = in + "/kniga.pdf", dst = out + "/kniga.pdf", other = in + "/other.pdf";
    QVERIFY(writeFile(src, kContent) && writeFile(other, "another program's file"));
    // Plays the earlier move that was cut short after its copy was complete.
    if (road == Road::FinishCutShort)
        QVERIFY(writeFile(dst, kContent));
    int raced = 0;
    StepSeam::SetHook([&](const char *reached, const QByteArray &) {
        // The counter grows each time the step is reached but the rename happens at the first
        // only. A final value of 1 therefore says that the step came exactly once.
        if (step == reached && !raced++)
            QVERIFY(::rename(other.constData(), src.constData()) == 0);
    });
    QString error;
    MoveFailure failure;
    const bool moved = FileMove::MoveNative(src, dst, &error, way, &failure,
                                            road == Road::FinishCutShort ? FileMove::Existing::FinishIfIdentical
                                                                         : FileMove::Existing::Refuse);
    StepSeam::SetHook(nullptr);
    QCOMPARE(raced, 1);
    // Reported as not moved although the document is whole at the target. ReachedTarget() tells
    // this failure from those that left nothing there, so a caller can still record where the
    // document went.
    QVERIFY(!moved);
    QCOMPARE(failure.step, MoveFailure::Step::SourceReplaced);
    QVERIFY(ReachedTarget(failure));
    QVERIFY2(error.startsWith("the source was replaced during the move: " + src), qPrintable(error));
    QVERIFY(MoveFailureReason(failure).contains(QStringLiteral("подменён")));
    // The other program's file took the source's name and has to survive with its own content.
    QCOMPARE(readFile(src), QByteArray("another program's file"));
    QCOMPARE(readFile(dst), kContent);
    // Nothing else in either folder: no temporary, no name the source was put aside under.
    QCOMPARE(names(in), QList<QByteArray>{"kniga.pdf"});
    QCOMPARE(names(out), QList<QByteArray>{"kniga.pdf"});
}

void TestFileMove::copyAttributes_data() {
    QTest::addColumn<QByteArray>("call");  // the attribute call that fails; empty: none
    QTest::addColumn<int>("err");
    QTest::addColumn<bool>("vanishes");   // the source is removed while it is copied
    QTest::addColumn<bool>("stop");       // the user stops the move once the copy is whole
    QTest::addColumn<QString>("reason");  // empty: moved
    // Three calls with three errors make nine rows. All three errors mean that the file system
    // does not support or allow the attribute, which is no reason to give up the document.
    for (const QByteArray call : {"fchmod", "futimens", "fchown"})
        for (const auto &[err, name] : {std::pair{ENOSYS, "ENOSYS"}, {EPERM, "EPERM"}, {ENOTSUP, "ENOTSUP"}})
            QTest::addRow("%s refused with %s: moved without it", call.constData(), name)
                << call << err << false << false << "";
    // EIO is a real fault of the device and no missing feature, so the move fails and the copy is
    // removed again.
    QTest::newRow("fchmod fails with EIO: not moved") << QByteArray("fchmod") << EIO << false << false << "Input/output error";
    QTest::newRow("futimens fails with EIO: not moved") << QByteArray("futimens") << EIO << false << false << "Input/output error";
    QTest::newRow("source vanished during the copy: the copy is the document") << QByteArray() << 0 << true << false << "";
    // The same EIO as above with the opposite result: with the source gone the copy is the last
    // one left, so keeping it matters more than its attributes.
    QTest::newRow("source vanished, then fchmod fails with EIO: the copy is kept") << QByteArray("fchmod") << EIO << true << false << "";
    QTest::newRow("source vanished, then the move is stopped: the copy is kept") << QByteArray() << 0 << true << true << "";
}

// A copy across onto a file system that keeps no owner, mode or times (vfat, exFAT,
// FUSE) is a move all the same, as with cp and mv; other failures of those calls are
// not. A whole copy whose source vanished meanwhile is never thrown away.
void TestFileMove::copyAttributes() {
    QFETCH(QByteArray, call);
    QFETCH(int, err);
    QFETCH(bool, vanishes);
    QFETCH(bool, stop);
    QFETCH(QString, reason);
    QTemporaryDir disk, shm(QStringLiteral("/dev/shm/tst_filemove-XXXXXX"));
    QVERIFY(disk.isValid() && shm.isValid());
    const QByteArray src = QFile::encodeName(disk.path()) + "/kniga.pdf", out = QFile::encodeName(shm.path());
    const QByteArray dst = out + "/kniga.pdf";
    // Must take more than one piece, or the source could not vanish while copying is still going
    // on.
    const QByteArray big = QByteArray(9 << 20, 'b') + "end";  // several pieces
    QVERIFY(writeFile(src, big));
    std::atomic<bool> cancel{false};
    FileMove::Progress progress;
    progress.cancel = &cancel;
    progress.report = [&](qint64 done, qint64) {
        // Only the name goes; a file that is held open can still be read to its end. Later reports
        // call unlink() again, which then finds nothing.
        if (vanishes && done > 0)
            ::unlink(src.constData());
    };
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        // Asked for after the copy is whole. In the row that uses this the source is already gone,
        // so the request must not lead to the copy being dropped.
        if (stop && std::strcmp(step, "copied") == 0)
            cancel = true;
    });
    // Makes the named call fail with this error without needing such a file system; an empty name
    // stands for no failure.
    FileMove::FailCopyAttributeCall(call, err);
    QString error;
    const bool moved = FileMove::MoveNative(src, dst, &error, FileMove::Way::Auto, nullptr,
                                            FileMove::Existing::Refuse, &progress);
    // This and the hook act beyond this function, so both are reset before any check can return
    // early.
    FileMove::FailCopyAttributeCall(QByteArray(), 0);
    StepSeam::SetHook(nullptr);
    if (!reason.isEmpty()) {
        QVERIFY(!moved);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // In the failing rows the source was never removed, so it has to be whole and the target
        // folder empty.
        QCOMPARE(readFile(src), big);
        QCOMPARE(names(out), QList<QByteArray>());
        return;
    }
    QVERIFY2(moved, qPrintable(error));
    QCOMPARE(readFile(dst), big);
    QVERIFY(::access(src.constData(), F_OK) != 0);
    QCOMPARE(names(out), QList<QByteArray>{"kniga.pdf"});
    // What the file system does keep is kept.
    struct stat st;
    QVERIFY(::stat(dst.constData(), &st) == 0);
    // Checked for every row except those in which this very call was refused: one refused
    // attribute must not keep the others from being set.
    if (call != "fchmod")
        QCOMPARE(st.st_mode & 07777, mode_t(0640));
    if (call != "futimens")
        QCOMPARE(qint64(st.st_mtim.tv_sec), qint64(1577836800));
}

// The child of fallbackCopyCutShort: a move under a 64 KiB file-size limit.
static int limitedMove(const QByteArray &how) {
    // Soft and hard limit are both 65536 bytes. A write beyond it raises SIGXFSZ: by default that
    // kills the process, and when the signal is ignored the write fails instead.
    struct rlimit limit = {64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, how == "die" ? SIG_DFL : SIG_IGN);
    // A temporary with a name is what can be left behind in the folder. The setting is not put
    // back, since the process ends after this one move.
    FileMove::SetUnnamedTemporaries(false);
    return FileMove::MoveNative(qgetenv("TST_FILEMOVE_FROM"), qgetenv("TST_FILEMOVE_TO")) ? 0 : 1;
}

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    // Decides before any test runs; a child that went on to the tests would start further
    // children.
    const QByteArray how = qgetenv("TST_FILEMOVE_LIMITED");
    if (!how.isEmpty())
        return limitedMove(how);
    TestFileMove t;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}
#include "tst_filemove.moc"
