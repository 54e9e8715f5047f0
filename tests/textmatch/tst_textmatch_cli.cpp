// The match and fuzzy subcommands as a user runs them: output, exit codes, bad usage.
#include <QProcess>
#include <QTest>

// Runs the command-line program as a separate process for each data row and checks what it prints
// and how it exits. run_data() fills the rows and Qt Test calls run() once per row. A row holds
// the arguments, the exact standard output and the exit code: 0 for true or a score, 1 for false,
// 2 for bad usage.
class TestTextmatchCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void run_data();
    void run();
};

void TestTextmatchCli::run_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    QTest::newRow("match true, case ignored") << QStringList{"match", "+процессор -кухонны ~интел ~амд", "Кухонный комбайн АМД"} << "true\n" << 0;
    QTest::newRow("match false") << QStringList{"match", "abc def", "abc"} << "false\n" << 1;
    QTest::newRow("match empty expression") << QStringList{"match", "", ""} << "true\n" << 0;
    QTest::newRow("fuzzy worked example") << QStringList{"fuzzy", "Qt 4 programming GUI", "Programing GUI with Qt"} << "1\n0000\n" << 0;
    // One word of five gives 0.2, printed with 17 significant digits; the comparison is exact, so
    // a shorter form fails.
    QTest::newRow("fuzzy one of five") << QStringList{"fuzzy", "abcd efgh ijkl mnop qrst", "ABCD"} << "0.20000000000000001\n0799\n" << 0;
    QTest::newRow("fuzzy above 1") << QStringList{"fuzzy", "книга", "КНИГА книга"} << "2\n-1000\n" << 0;
    QTest::newRow("fuzzy no words") << QStringList{"fuzzy", "Qt 4", "Qt 4"} << "0\n1000\n" << 0;
    QTest::newRow("match missing text") << QStringList{"match", "abc"} << "" << 2;
    QTest::newRow("fuzzy missing both") << QStringList{"fuzzy"} << "" << 2;
}

void TestTextmatchCli::run() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, code);
    QProcess p;
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), args);
    QVERIFY(p.waitForFinished(30000));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), out);
    QCOMPARE(p.exitCode(), code);
    if (code == 2)
        QVERIFY(p.readAllStandardError().startsWith("usage: tomesifter-cli " + args[0].toUtf8()));
}

QTEST_GUILESS_MAIN(TestTextmatchCli)
#include "tst_textmatch_cli.moc"
