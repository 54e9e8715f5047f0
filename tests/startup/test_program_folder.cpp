// Where the program keeps its files: --home, TOMESIFTER_HOME, the executable's folder or the user's folders.
#include "platform/ProgramFolder.h"
#include "tests/common/TestDir.h"

#include <QFile>
#include <QtTest>

#include <unistd.h>

// Checks how the program's folder and its cache are chosen, created and put in force, how --home
// is taken out of the arguments, and where a module file is looked for. The tests steer the choice
// through environment variables and small folder trees built in a temporary directory. Those
// variables belong to the whole test process, so initTestCase() saves them once and cleanup() puts
// them back after each test and row.
class TestProgramFolder : public QObject {
    Q_OBJECT
    QByteArray m_home, m_xdgConfig, m_xdgCache, m_tomeHome;

private Q_SLOTS:
    // An unset variable is read as a null array, which restore() later turns back into an unset
    // one.
    void initTestCase() {
        m_home = qgetenv("HOME");
        m_xdgConfig = qgetenv("XDG_CONFIG_HOME");
        m_xdgCache = qgetenv("XDG_CACHE_HOME");
        m_tomeHome = qgetenv("TOMESIFTER_HOME");
    }
    // Runs after a failed row as well, so a comparison that returns early does not pass its
    // variables on to the next one.
    void cleanup() {
        qputenv("HOME", m_home);
        restore("XDG_CONFIG_HOME", m_xdgConfig);
        restore("XDG_CACHE_HOME", m_xdgCache);
        restore("TOMESIFTER_HOME", m_tomeHome);
    }

    // exe: "writable" (a build folder, a portable copy), "read-only", or "installed"
    // (PREFIX/bin beside PREFIX/lib/tomesifter). Expected folders: "option", "variable",
    // "exe", or "user" (HOME/.config/tomesifter/, cache HOME/.cache/tomesifter/).
    void choice_data() {
        QTest::addColumn<QString>("exe");
        QTest::addColumn<bool>("homeOption");
        QTest::addColumn<bool>("homeVariable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("writable executable folder") << "writable" << false << false << "exe";
        QTest::newRow("read-only executable folder") << "read-only" << false << false << "user";
        QTest::newRow("installed executable folder") << "installed" << false << false << "user";
        QTest::newRow("--home") << "installed" << true << false << "option";
        QTest::newRow("--home beats a writable executable folder") << "writable" << true << false << "option";
        QTest::newRow("TOMESIFTER_HOME") << "installed" << false << true << "variable";
        // All three candidates are on offer here, the writable executable folder included, and the
        // option wins.
        QTest::newRow("--home beats TOMESIFTER_HOME") << "writable" << true << true << "option";
    }
    void choice() {
        QFETCH(QString, exe);
        QFETCH(bool, homeOption);
        QFETCH(bool, homeVariable);
        QFETCH(QString, expected);

        TestDir t;
        qputenv("HOME", t.dir("home").toUtf8());
        // With both unset, the user folders fall back to .config and .cache under the temporary
        // HOME.
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_CACHE_HOME");
        const QString option = homeOption ? t.dir("option") : QString();
        if (homeVariable)
            qputenv("TOMESIFTER_HOME", t.dir("variable").toUtf8());
        else
            qunsetenv("TOMESIFTER_HOME");
        QString exeDir = t.dir("prefix/bin");
        // The module under lib is what marks the copy as installed. Its bin folder is still
        // writable, so the expected "user" shows that being installed outweighs being writable.
        if (exe == QLatin1String("installed"))
            t.file("prefix/lib/tomesifter/tomesifter-cli-pages.so");
        if (exe == QLatin1String("read-only")) {
            if (::geteuid() == 0)
                QSKIP("root writes into a read-only folder; the installed row covers root");
            // Leaves the folder readable and open to enter but not to write, for its owner too.
            QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::ExeOwner);
        }

        const ProgramFolder::Choice c = ProgramFolder::Choose(option, exeDir);
        // Given back before the first comparison, since a failing one leaves the function at once
        // and the folder would stay read-only.
        QFile::setPermissions(exeDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (expected == QLatin1String("user")) {
            QCOMPARE(c.folder, t.path() + "home/.config/tomesifter/");
            QCOMPARE(c.cache, t.path() + "home/.cache/tomesifter/");
            QCOMPARE(c.source, ProgramFolder::Source::UserConfig);
        } else {
            // The words "option" and "variable" in the rows are also the names of the folders made
            // above, so the row's word gives the path.
            const QString folder = expected == QLatin1String("exe") ? exeDir : t(expected);
            QCOMPARE(c.folder, folder.endsWith('/') ? folder : folder + '/');
            QCOMPARE(c.cache, c.folder);  // a portable or named folder keeps everything
        }
    }

    // Resolving makes the folders and puts them in force; a fixture's Set() keeps the
    // cache in the folder it names.
    void resolveCreatesTheUserFolders() {
        TestDir t;
        qputenv("HOME", t.dir("home").toUtf8());
        // Only the settings folder is redirected, and to a place that does not exist yet; the
        // cache keeps its default under HOME. The two are thus resolved separately, and both have
        // to be created.
        qputenv("XDG_CONFIG_HOME", (t.path() + "xdg-config").toUtf8());
        qunsetenv("XDG_CACHE_HOME");
        qunsetenv("TOMESIFTER_HOME");
        t.file("usr/lib/tomesifter/tomesifter-cli-pages.so");
        const ProgramFolder::Choice c = ProgramFolder::Resolve(QString(), t.dir("usr/bin"));
        QCOMPARE(c.folder, t.path() + "xdg-config/tomesifter/");
        QVERIFY(QFileInfo(c.folder).isDir());
        QVERIFY(QFileInfo(c.cache).isDir());
        QCOMPARE(ProgramFolder::Path(), c.folder);
        QCOMPARE(ProgramFolder::CachePath(), t.path() + "home/.cache/tomesifter/");
        // Named without a trailing slash, yet read back with one.
        ProgramFolder::Set(t.path() + "fixture");
        QCOMPARE(ProgramFolder::CachePath(), t.path() + "fixture/");
    }

    // The list is changed in place: the option goes, while the program name and "docs" stay in
    // order for whoever reads the arguments next.
    void homeTakenOutOfTheArguments() {
        TestDir t;
        QStringList args{"tomesifter", "--home=" + t.path() + "h", "docs"};
        QCOMPARE(ProgramFolder::Resolve(args, t.path()), t.path() + "h/");
        QCOMPARE(args, (QStringList{"tomesifter", "docs"}));
    }

    void findModule_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("expected");
        QTest::newRow("beside the executable") << QStringList{"bin/m.so"} << "bin/m.so";
        QTest::newRow("installed") << QStringList{"lib/tomesifter/m.so"} << "lib/tomesifter/m.so";
        QTest::newRow("beside wins") << QStringList{"bin/m.so", "lib/tomesifter/m.so"} << "bin/m.so";
        // Near misses: the right name directly in lib, and the right folder with another name.
        QTest::newRow("nowhere") << QStringList{"lib/m.so", "bin/other.so"} << "";
    }
    void findModule() {
        QFETCH(QStringList, files);
        QFETCH(QString, expected);
        TestDir t;
        // Made for each row, so the search starts from an existing folder even when no file is put
        // there.
        t.dir("bin");
        for (const QString &f : files)
            t.file(f);
        // The text is compared exactly, so an installed module must come back as
        // lib/tomesifter/m.so under the temporary folder, with no "bin/.." left in the path.
        QCOMPARE(ProgramFolder::FindModule(t.path() + "bin", "m.so"),
                 expected.isEmpty() ? QString() : t.path() + expected);
    }

private:
    // Null means the variable was not set before; setting it to an empty value instead would not
    // be the same state.
    static void restore(const char *name, const QByteArray &value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
};

QTEST_GUILESS_MAIN(TestProgramFolder)
#include "test_program_folder.moc"
