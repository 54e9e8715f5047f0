// The command lines of tomesifter and tomesifter-cli: help, version, language, wrong arguments, --home.
#include "tests/common/TestDir.h"

#include <QProcess>
#include <QtTest>

namespace {
// Starts the built programs as child processes and judges them from outside, by exit code, output
// and the files they leave. binary() finds the executable through an environment variable, run()
// starts it with display and language settings stripped and gathers the result here, and the
// option and help tests compare that result with what they expect. The --home test starts its own
// process instead, because that program keeps running and has to be watched and then killed.
struct Run {
    // Stays -1 when the program did not start or did not finish in time; -2 marks a crash. No row
    // expects either, so both fail the comparison.
    int code = -1;
    QString out, err;
};

// Runs a built program with no display at all: what needs no window must not need one.
Run run(const QString &program, const QStringList &args, const QStringList &env = {}) {
    // The rest of the environment is kept, so the program still finds what it needs to start; only
    // what could choose a display, a language or a program folder is dropped, to make the result
    // the same on every machine.
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LANG", "LANGUAGE", "LC_ALL",
                             "LC_MESSAGES", "TOMESIFTER_HOME"})
        e.remove(QString::fromLatin1(name));
    // Added after the removal, so a row's own LANG or LANGUAGE survives. The text is split at the
    // first equals sign only: "LANG=en_GB.UTF-8" becomes LANG and en_GB.UTF-8, and a value may
    // itself hold an equals sign.
    for (const QString &kv : env)
        e.insert(kv.section('=', 0, 0), kv.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(e);
    p.start(program, args);
    Run r;
    // False also when the program could not be started. After the kill a second wait lets the
    // process end before its QProcess is destroyed.
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    // After a crash exitCode() means nothing, so it is not read.
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Any name but "cli" gives the window program. With the variable unset the path is empty, the
// start fails and run() reports -1.
QString binary(const QString &which) {
    return qEnvironmentVariable(which == QLatin1String("cli") ? "TOMESIFTER_CLI" : "TOMESIFTER_BIN");
}
}  // namespace

class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row: program, arguments, environment, exit code, and a text that stdout
    // (out) or stderr (err) must hold; the other stream must stay empty.
    void options_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("text");
        const QString version = QStringLiteral(TOMESIFTER_VERSION);
        // The line break is part of the text, so nothing may follow the version number on its
        // line.
        QTest::newRow("--version") << "app" << QStringList{"--version"} << QStringList{} << 0 << "out"
                                   << "tomesifter " + version + "\n";
        QTest::newRow("-v") << "app" << QStringList{"-v"} << QStringList{} << 0 << "out" << "tomesifter " + version;
        QTest::newRow("--help, English locale")
            << "app" << QStringList{"--help"} << QStringList{"LANG=en_GB.UTF-8"} << 0 << "out"
            << "Interface language: ru or en";
        QTest::newRow("--help, Russian locale")
            << "app" << QStringList{"--help"} << QStringList{"LANG=ru_RU.UTF-8"} << 0 << "out"
            << "--home <ПАПКА>";
        QTest::newRow("LC_ALL over LANG") << "app" << QStringList{"-h"}
                                          << QStringList{"LANG=ru_RU.UTF-8", "LC_ALL=C.UTF-8"} << 0 << "out"
                                          << "The documents folder for this run";
        QTest::newRow("LANGUAGE over LANG")
            << "app" << QStringList{"-h"} << QStringList{"LANG=ru_RU.UTF-8", "LANGUAGE=en"} << 0 << "out"
            << "The documents folder for this run";
        // "de" is passed over and "ru" taken, though "en" stands later in the list and LANG is
        // English too.
        QTest::newRow("LANGUAGE: the first language the program speaks")
            << "app" << QStringList{"-h"} << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=de:ru:en"} << 0 << "out"
            << "Папка с документами для этого запуска";
        // A LANGUAGE that is set but matches nothing does not fall back to LANG, or this help
        // would be Russian.
        QTest::newRow("LANGUAGE of no language the program speaks: English")
            << "app" << QStringList{"-h"} << QStringList{"LANG=ru_RU.UTF-8", "LANGUAGE=de:fr"} << 0 << "out"
            << "The documents folder for this run";
        QTest::newRow("--lang over LANGUAGE")
            << "app" << QStringList{"--lang=en", "-h"} << QStringList{"LANGUAGE=ru"} << 0 << "out"
            << "The documents folder for this run";
        QTest::newRow("--lang en over a Russian locale")
            << "app" << QStringList{"--lang", "en", "--help"} << QStringList{"LANG=ru_RU.UTF-8"} << 0 << "out"
            << "Tomesifter sorts e-books";
        // Also covers the form with an equals sign, and --lang standing after --help: the language
        // counts wherever it is given.
        QTest::newRow("--lang=ru over an English locale")
            << "app" << QStringList{"--help", "--lang=ru"} << QStringList{"LANG=en_US.UTF-8"} << 0 << "out"
            << "Tomesifter раскладывает электронные книги";
        QTest::newRow("unknown option") << "app" << QStringList{"--frobnicate"} << QStringList{} << 2 << "err"
                                        << "tomesifter: Unknown option 'frobnicate'.";
        QTest::newRow("unknown option, Russian")
            << "app" << QStringList{"--frobnicate"} << QStringList{"LANG=ru_RU.UTF-8"} << 2 << "err"
            << "Справка: tomesifter --help";
        QTest::newRow("unknown language") << "app" << QStringList{"--lang", "de"} << QStringList{} << 2 << "err"
                                          << "unknown language 'de'";
        QTest::newRow("--home without a folder") << "app" << QStringList{"--home"} << QStringList{} << 2 << "err"
                                                 << "Missing value after '--home'.";
        // There is no display in this run either, yet the answer is 2 and not the 1 of "no
        // display": arguments are checked before a display is needed.
        QTest::newRow("missing path") << "app" << QStringList{"/no/such/folder"} << QStringList{} << 2 << "err"
                                      << "no such folder or file: /no/such/folder";
        QTest::newRow("two paths") << "app" << QStringList{"/tmp", "/"} << QStringList{} << 2 << "err"
                                   << "unexpected arguments: /";
        // The one argument is valid here, so the program gets as far as wanting a window. Code 1
        // keeps this apart from the 2 of a wrong command line.
        QTest::newRow("no display") << "app" << QStringList{"/tmp"} << QStringList{} << 1 << "err"
                                    << "no display";
        QTest::newRow("cli --version") << "cli" << QStringList{"--version"} << QStringList{} << 0 << "out"
                                       << "tomesifter-cli " + version + "\n";
        QTest::newRow("cli --help") << "cli" << QStringList{"--help"} << QStringList{} << 0 << "out"
                                    << "usage: tomesifter-cli COMMAND [ARGUMENTS]";
        QTest::newRow("cli unknown command") << "cli" << QStringList{"--frobnicate"} << QStringList{} << 2 << "err"
                                             << "unknown command '--frobnicate'";
    }
    void options() {
        QFETCH(QString, program);
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, code);
        QFETCH(QString, stream);
        QFETCH(QString, text);
        const Run r = run(binary(program), args, env);
        // Both streams go in through a single arg() call, so a percent sign and digit in the
        // program's output is not taken for a placeholder.
        QVERIFY2(r.code == code, qPrintable(QStringLiteral("exit %1\n%2%3").arg(r.code).arg(r.out, r.err)));
        const QString &shown = stream == QLatin1String("out") ? r.out : r.err;
        // Even a stray warning on the other stream fails the row.
        const QString &quiet = stream == QLatin1String("out") ? r.err : r.out;
        QVERIFY2(shown.contains(text), qPrintable(shown));
        QVERIFY2(quiet.isEmpty(), qPrintable(quiet));
    }

    // The help names every option of the program.
    void helpListsEveryOption() {
        // run() has removed the language variables, so the help is English and the placeholder
        // reads <DIR>.
        const Run r = run(binary("app"), {"--help"});
        QCOMPARE(r.code, 0);
        for (const char *o : {"--help", "--version", "--home <DIR>", "--lang <ru|en>", "[path]"})
            QVERIFY2(r.out.contains(QLatin1String(o)), o);
    }

    // --home and TOMESIFTER_HOME name the folder the program takes (its lock is there
    // while it runs; offscreen: no display is needed for this).
    void homeNamesTheProgramFolder_data() {
        QTest::addColumn<bool>("option");
        QTest::newRow("--home") << true;
        QTest::newRow("TOMESIFTER_HOME") << false;
    }
    void homeNamesTheProgramFolder() {
        QFETCH(bool, option);
        TestDir t;
        // Only a name at this point: nothing creates the folder, so the lock can appear in it only
        // if the program makes the folder itself.
        const QString home = t.path() + "chosen";
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        // A program that ignored the chosen folder would settle under this temporary HOME, where
        // the check below sees it, and not in the real user's folders.
        e.insert("HOME", t.dir("user"));
        e.remove("TOMESIFTER_HOME");
        if (!option)
            e.insert("TOMESIFTER_HOME", home);
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(binary("app"), option ? QStringList{"--home", home} : QStringList{});
        QVERIFY(p.waitForStarted());
        // A started process has not yet taken its folder, so the lock is polled for, up to 15
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(home + "/.tomesifter.lock"), 15000);
        // Checked once the lock exists, when the program has already made its choice of folder.
        QVERIFY(!t.exists("user/.config/tomesifter"));
        p.kill();
        p.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
