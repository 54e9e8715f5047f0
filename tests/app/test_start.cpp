// The start on its program folder: held against a second instance, read-only when it
// cannot be written, ended when its disk is full or another instance holds it.
#include "app/Application.h"
#include "tests/common/MainWindowFixture.h"
#include "tests/common/TestDir.h"
#include "platform/Language.h"

#include <QLockFile>
#include <QtTest>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

class TestStart : public QObject {
    Q_OBJECT
    QByteArray m_cacheHome;

private Q_SLOTS:
    void initTestCase() { m_cacheHome = qgetenv("XDG_CACHE_HOME"); }
    void cleanup() {
        ProgramFolder::FailWritesWith(0);
        Language::Install(QStringLiteral("ru"));
        qputenv("XDG_CACHE_HOME", m_cacheHome);
    }

    // folder: "mode 0555" (made so; root writes there anyway), an error number the
    // folder's writes fail with, "held" (by a running instance: this test), "stale"
    // (a lock left by a process that has ended) or "free". message: what the start
    // says, %1 standing for the folder; empty for nothing.
    void start_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<QString>("message");
        const QString readOnly = QStringLiteral(
            "В папку программы нельзя записать: %1\nПричина: %2.\nTomesifter работает без сохранения: настройки, "
            "корневые папки и журнал восстановления этого запуска не будут записаны, а удалить документ не "
            "получится.");
        const QString full = QStringLiteral(
            "На диске папки программы нет места: %1\nПричина: %2.\nTomesifter не сможет сохранить настройки и "
            "журнал восстановления. Освободите место и запустите его снова.");
        QTest::newRow("read-only folder (mode 0555)")
            << "0555" << "ru" << true << true << readOnly.arg("%1", "нет прав доступа");
        QTest::newRow("read-only folder (EACCES)")
            << QString::number(EACCES) << "ru" << true << true << readOnly.arg("%1", "нет прав доступа");
        QTest::newRow("read-only file system")
            << QString::number(EROFS) << "ru" << true << true
            << readOnly.arg("%1", "файловая система доступна только для чтения");
        QTest::newRow("read-only folder, English")
            << QString::number(EACCES) << "en" << true << true
            << "The program folder cannot be written: %1\nReason: permission denied.\nTomesifter goes on "
               "without saving: this run's settings, root folders and restore journal will not be written, and "
               "documents cannot be deleted.";
        QTest::newRow("full disk") << QString::number(ENOSPC) << "ru" << false << false
                                   << full.arg("%1", "на диске не осталось места");
        QTest::newRow("disk quota used up") << QString::number(EDQUOT) << "ru" << false << false
                                            << full.arg("%1", "исчерпана дисковая квота");
        QTest::newRow("full disk, English")
            << QString::number(ENOSPC) << "en" << false << false
            << "The disk of the program folder is full: %1\nReason: the disk is full.\nTomesifter could "
               "not save its settings and restore journal. Free some space and start it again.";
        QTest::newRow("held by a running instance")
            << "held" << "ru" << false << false << "Tomesifter уже запущен с папкой программы %1";
        QTest::newRow("lock of an ended process") << "stale" << "ru" << true << false << "";
        QTest::newRow("free folder") << "free" << "ru" << true << false << "";
    }
    void start() {
        QFETCH(QString, folder);
        QFETCH(QString, lang);
        QFETCH(bool, goesOn);
        QFETCH(bool, readOnly);
        QFETCH(QString, message);
        if (folder == QLatin1String("0555") && ::geteuid() == 0)
            QSKIP("root writes into a folder of mode 0555; the EACCES row stands for it");
        TestDir t;
        qputenv("XDG_CACHE_HOME", t.dir("cache").toUtf8());
        const QString home = t.dir("home") + '/';
        ProgramFolder::Set(home);
        Language::Install(lang);
        QLockFile other(ProgramFolder::Hold::LockPath(home));
        if (folder == QLatin1String("held")) {
            QVERIFY(other.tryLock(0));
        } else if (folder == QLatin1String("stale")) {
            // A run that was killed: its lock file stays, naming a process that is gone.
            const pid_t child = ::fork();
            if (child == 0) {
                QLockFile killed(ProgramFolder::Hold::LockPath(home));
                ::_exit(killed.tryLock(0) ? 0 : 1);
            }
            int status = -1;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            QVERIFY(QFileInfo::exists(ProgramFolder::Hold::LockPath(home)));
        } else if (folder == QLatin1String("0555")) {
            QFile::setPermissions(home, QFile::ReadOwner | QFile::ExeOwner);
        } else if (folder != QLatin1String("free")) {
            ProgramFolder::FailWritesWith(folder.toInt());
        }

        Desktop::Recorder said;
        Desktop::InstallRecorder(&said);
        bool wentOn = false;
        {
            const ProgramFolder::Hold hold(home);
            wentOn = GoOnWith(hold);
            // The hold is the lock for as long as it lasts, and nothing else is left behind.
            const bool held = hold.state() == ProgramFolder::Hold::State::Held;
            const bool lockFile = held || folder == QLatin1String("held") || folder == QLatin1String("stale");
            QCOMPARE(QFileInfo::exists(ProgramFolder::Hold::LockPath(home)), lockFile);
            QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden).size(), lockFile ? 1 : 0);
        }
        Desktop::InstallRecorder(nullptr);
        QFile::setPermissions(home, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(wentOn, goesOn);
        QCOMPARE(said.messages, message.isEmpty() ? QStringList() : QStringList{message.arg(home)});
        QCOMPARE(ProgramFolder::ReadOnly(), readOnly);
        // The viewer's waiting page is still written somewhere: the user's cache folder.
        QCOMPARE(ProgramFolder::CachePath(), readOnly ? t.path() + "cache/tomesifter/" : home);
        QVERIFY(QFileInfo(ProgramFolder::CachePath()).isDir());
        // Given back with the hold: the next start takes it.
        if (folder != QLatin1String("held") && goesOn && !readOnly)
            QCOMPARE(ProgramFolder::Hold(home).state(), ProgramFolder::Hold::State::Held);
    }

    // A read-only run writes none of the program's files as it ends, and says nothing
    // more of it than the start did.
    void readOnlyRunSavesNothing() {
        TestDir t;
        qputenv("XDG_CACHE_HOME", t.dir("cache").toUtf8());
        const QString home = t.dir("home") + '/';
        {
            MainWindowFixture f(home);
            ProgramFolder::SetReadOnly();
            EditDir(f.w())->setText(t.dir("docs"));
        }
        QCOMPARE(QDir(home).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
};

QTEST_MAIN(TestStart)
#include "test_start.moc"
