// tomesifter-cli speaks the locale's language on standard error and in its help, and
// prints its data, exit codes and formats the same in every language.
#include "tests/common/TestDir.h"

#include <QProcess>
#include <QtTest>

// Runs the built command-line tool as a child process, once per table row, and checks its exit
// code and both output streams under the row's language variables. Qt Test calls messages_data
// once to fill the table and then messages for each row. There the placeholders are filled in, the
// environment is rebuilt, the program runs to its end and its output is compared. Rows share no
// files, since messages makes a new folder each time.
class TestCliLanguage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // locale: the environment's language variables. In args and in the expected text,
    // "@" stands for the row's own temporary folder; the other stream must be empty.
    void messages_data() {
        // The values streamed into a row must follow these columns in order and type. Plain
        // literals fit the QString columns because Qt Test turns them into QString as UTF-8, which
        // the Russian texts rely on.
        QTest::addColumn<QStringList>("locale");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stream");
        QTest::addColumn<QString>("text");
        const QStringList en{"LANG=C"}, ru{"LANG=ru_RU.UTF-8"};
        QTest::newRow("unknown command, C") << en << QStringList{"frob"} << 2 << "err"
                                            << "tomesifter-cli: unknown command 'frob' (see tomesifter-cli --help)\n";
        QTest::newRow("unknown command, Russian")
            << ru << QStringList{"frob"} << 2 << "err"
            << "tomesifter-cli: неизвестная команда «frob» (см. tomesifter-cli --help)\n";
        QTest::newRow("usage, C") << en << QStringList{"text"} << 2 << "err" << "usage: tomesifter-cli text FILE PAGE\n";
        QTest::newRow("usage, Russian") << ru << QStringList{"text"} << 2 << "err"
                                        << "использование: tomesifter-cli text ФАЙЛ СТРАНИЦА\n";
        QTest::newRow("missing database, C") << en << QStringList{"isbn-lookup", "@no.txt", "5-02-013850-9"} << 2
                                             << "err" << "tomesifter-cli: cannot read @no.txt: no such file\n";
        QTest::newRow("missing database, Russian")
            << ru << QStringList{"isbn-lookup", "@no.txt", "5-02-013850-9"} << 2 << "err"
            << "tomesifter-cli: не удалось прочитать @no.txt: нет такого файла\n";
        // The library's words inside the tool's message speak the same language.
        QTest::newRow("missing document, C") << en << QStringList{"render", "@no.pdf", "1", "@p.png"} << 1 << "err"
                                             << "tomesifter-cli: cannot open @no.pdf: File not found.\n";
        QTest::newRow("missing document, Russian")
            << ru << QStringList{"render", "@no.pdf", "1", "@p.png"} << 1 << "err"
            << "tomesifter-cli: не удалось открыть @no.pdf: Файл не найден.\n";
        QTest::newRow("move without a source, C")
            << en << QStringList{"move", "@gone", "@there"} << 1 << "err"
            << "tomesifter-cli move: not moved: @gone -> @there: No such file or directory\n";
        QTest::newRow("move without a source, Russian")
            << ru << QStringList{"move", "@gone", "@there"} << 1 << "err"
            << "tomesifter-cli move: не перенесено: @gone -> @there: файл или папка не найдены\n";
        // A text page is drawn with a GUI application made in place of the tool's own.
        QTest::newRow("page out of range in a GUI application, C")
            << en << QStringList{"render", "@a.txt", "5", "@p.png"} << 1 << "err"
            << "tomesifter-cli: page 5 is out of range: @a.txt has pages 1 to 1\n";
        // The file a.txt holds a single line and so a single page, hence "1 to 1" for the
        // requested page 5.
        QTest::newRow("page out of range in a GUI application, Russian")
            << ru << QStringList{"render", "@a.txt", "5", "@p.png"} << 1 << "err"
            << "tomesifter-cli: страницы 5 нет: в @a.txt страницы с 1 по 1\n";
        QTest::newRow("help, Russian") << ru << QStringList{"--help"} << 0 << "out"
                                       << "использование: tomesifter-cli КОМАНДА [АРГУМЕНТЫ]";
        // LANGUAGE counts here even though LANG is C, where GNU gettext would ignore it. From
        // de:ru:en the tool passes over de and takes ru, which stands before en.
        QTest::newRow("LANGUAGE: its first language the tool speaks")
            << QStringList{"LANG=C", "LANGUAGE=de:ru:en"} << QStringList{"text"} << 2 << "err"
            << "использование: tomesifter-cli text ФАЙЛ СТРАНИЦА\n";
        // LC_ALL=C.UTF-8 must give the English text, so the C locale is recognised with an
        // encoding suffix too.
        QTest::newRow("LC_ALL over LANG") << QStringList{"LANG=ru_RU.UTF-8", "LC_ALL=C.UTF-8"} << QStringList{"text"}
                                          << 2 << "err" << "usage: tomesifter-cli text FILE PAGE\n";
        QTest::newRow("LC_MESSAGES over LANG") << QStringList{"LANG=C", "LC_MESSAGES=ru_RU.UTF-8"}
                                               << QStringList{"text"} << 2 << "err"
                                               << "использование: tomesifter-cli text ФАЙЛ СТРАНИЦА\n";
        // Data is data in every language.
        QTest::newRow("data, Russian") << ru << QStringList{"match", "книг", "книга"} << 0 << "out" << "true\n";
        // TOMESIFTER_VERSION has to be a string literal, because the compiler joins it to the
        // literals on either side.
        QTest::newRow("version, Russian") << ru << QStringList{"--version"} << 0 << "out"
                                          << "tomesifter-cli " TOMESIFTER_VERSION "\n";
        // The starter reads no catalogue and still speaks both languages.
        QTest::newRow("starter without its core, C")
            << en << QStringList{"@lone", "match", "a", "a"} << 2 << "err"
            << "tomesifter-cli: cannot find tomesifter-cli-core.so beside the tool\n";
        QTest::newRow("starter without its core, Russian")
            << ru << QStringList{"@lone", "match", "a", "a"} << 2 << "err"
            << "tomesifter-cli: рядом с программой нет tomesifter-cli-core.so\n";
        // A scan without a filter is the starter's own (here it finds the starter itself;
        // a.txt is a side file); a filter or a usage error is the core's.
        QTest::newRow("scan by the starter alone")
            << en << QStringList{"@lone", "scan", "@", "L*;*.TXT", "--subdirs"} << 0 << "out" << "/lone\n";
        // The same lone copy that can scan by itself must fail here, which shows that --filter is
        // handed on to the core.
        QTest::newRow("scan with a filter, by the core")
            << en << QStringList{"@lone", "scan", "@", "*.txt", "--filter", "a"} << 2 << "err"
            << "tomesifter-cli: cannot find tomesifter-cli-core.so beside the tool\n";
        QTest::newRow("scan usage, Russian") << ru << QStringList{"scan", "@", "*", "more"} << 2 << "err"
                                             << "использование: tomesifter-cli scan ПАПКА МАСКИ [--subdirs] "
                                                "[--filter ВЫРАЖЕНИЕ]\n";
    }
    void messages() {
        QFETCH(QStringList, locale);
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, stream);
        QFETCH(QString, text);
        TestDir t;
        t.file("a.txt", "one line\n");
        // The path of the tool under test comes from the environment. When it is unset the string
        // is empty, and the row fails at the copy or at the wait below.
        QString program = qEnvironmentVariable("TOMESIFTER_CLI");
        // The folder's path must end in a separator, as "@a.txt" has to become the path of the
        // file just made.
        for (QString &a : args)
            a.replace('@', t.path());
        // This test comes after the replacement, so "@lone" is already a full path. The tool is
        // copied by itself into the folder, away from its core library, and takeFirst drops the
        // path so that only the tool's own arguments remain: "@lone match a a" runs lone with
        // "match a a".
        if (args.first() == t.path() + "lone") {
            QVERIFY(QFile::copy(program, args.takeFirst()));
            program = t.path() + "lone";
        }
        text.replace('@', t.path());

        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // The tester's own settings must go first. An inherited LC_ALL, for one, would override
        // the LANG that a row sets.
        for (const char *name : {"LANG", "LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            e.remove(QString::fromLatin1(name));
        // The name is the part before the first "=" and the value is all the rest, so "LANG=C"
        // gives LANG and C.
        for (const QString &kv : locale)
            e.insert(kv.section('=', 0, 0), kv.section('=', 1));
        e.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess p;
        p.setProcessEnvironment(e);
        p.start(program, args);
        // This is false on a timeout of 20 s and also when the program could not be started.
        QVERIFY(p.waitForFinished(20000));
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        // Only the tool's own lines: Qt's notes of a GUI start on a bare machine aside.
        QStringList errLines;
        // Splitting removes the line ends, so one is put back on each line kept; the empty piece
        // after the last line end matches no prefix and drops out. A message that begins in
        // another way needs its prefix added here, or the comparison will not see it.
        for (const QString &line : QString::fromUtf8(p.readAllStandardError()).split('\n'))
            if (line.startsWith(QLatin1String("tomesifter-cli")) || line.startsWith(QLatin1String("usage")) ||
                line.startsWith(QString::fromUtf8("использование")))
                errLines << line + '\n';
        const QString err = errLines.join(QString());
        // Checked first, so that a failure prints both streams. The two-text arg fills %2 and %3
        // in one pass, which keeps percent signs in the output from being taken for placeholders.
        QVERIFY2(p.exitCode() == code, qPrintable(QStringLiteral("exit %1\n%2%3").arg(p.exitCode()).arg(out, err)));
        if (stream == QLatin1String("err")) {
            // Errors must match in full, while standard output need only contain the text, as the
            // help row gives just its first line and the scan row just the end of a path.
            QCOMPARE(err, text);
            QCOMPARE(out, QString());
        } else {
            QVERIFY2(out.contains(text), qPrintable(out));
            QCOMPARE(err, QString());
        }
    }
};

// The test itself needs no display; the child processes make their own applications.
QTEST_GUILESS_MAIN(TestCliLanguage)
#include "test_cli_language.moc"
