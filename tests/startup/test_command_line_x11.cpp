// tomesifter FOLDER and tomesifter FILE: the folder is scanned for this run only, the file is shown.
#include "tests/common/TestDir.h"
#include "tests/common/XTools.h"
#include "tests/common/XvfbMain.h"

#include <QProcess>
#include <QUrl>

class TestCommandLineX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The argument names the documents folder or one of its documents; the title says
    // which document is shown ([number,count] name).
    void opens_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("title");
        QTest::newRow("folder") << "docs" << "^Tomesifter \\[1,3\\] .*a\\.pdf$";
        QTest::newRow("folder with a trailing slash") << "docs/" << "^Tomesifter \\[1,3\\] .*a\\.pdf$";
        QTest::newRow("file") << "docs/b.pdf" << "^Tomesifter \\[2,3\\] .*b\\.pdf$";
        QTest::newRow("file URL") << "file://docs/c.pdf" << "^Tomesifter \\[3,3\\] .*c\\.pdf$";
        QTest::newRow("file the masks leave out: its folder only") << "docs/notes.txt"
                                                                     << "^Tomesifter \\[1,3\\] .*a\\.pdf$";
    }
    void opens() {
        QFETCH(QString, argument);
        QFETCH(QString, title);

        TestDir home, t;
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf"})
            t.file(QStringLiteral("docs/") + name, "not much of a document\n");
        t.file("docs/notes.txt", "notes\n");
        const QString settingsDir = t.dir("elsewhere") + '/';
        home.file("ops.txt", ("EditDir.Text=" + settingsDir + "\r\nEditExt.Text=*.pdf\r\nLastViewFile=5\r\n").toUtf8());
        if (argument.startsWith("file://"))
            argument = QUrl::fromLocalFile(t.path() + argument.mid(7)).toString();
        else
            argument = t.path() + argument;

        QProcess app;
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path(), argument});
        QVERIFY(app.waitForStarted());
        const QString id = XTools::waitForWindow(title);
        QVERIFY2(!id.isEmpty(), qPrintable("no window titled " + title));
        XTools::focus(id);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
        // The folder was this run's only: the settings keep theirs.
        const QByteArray ops = home.read("ops.txt");
        QVERIFY2(ops.startsWith("EditDir.Text=" + settingsDir.toUtf8() + "\r\n"), ops.constData());
        QVERIFY2(ops.contains("LastViewFile=5\r\n"), ops.constData());
    }

    // One program folder, one running program: a second start says so in a message box
    // and ends with 1; a program killed outright leaves no lock behind for the next start.
    void oneProgramPerFolder() {
        TestDir home;
        const QString bin = qEnvironmentVariable("TOMESIFTER_BIN");
        QProcess first, second, third;
        first.start(bin, {"--home", home.path()});
        QTRY_COMPARE_WITH_TIMEOUT(windowTypeOf(first), QString("NORMAL"), 15000);
        second.start(bin, {"--home", home.path()});
        QTRY_COMPARE_WITH_TIMEOUT(windowTypeOf(second), QString("DIALOG"), 15000);
        XTools::focus(XTools::windowsOf(second.processId()).first());
        XTools::key("Return");
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 1);

        first.kill();
        QVERIFY(first.waitForFinished(15000));
        QVERIFY(home.exists(".tomesifter.lock"));
        third.start(bin, {"--home", home.path()});
        QTRY_COMPARE_WITH_TIMEOUT(windowTypeOf(third), QString("NORMAL"), 15000);
        third.kill();
        third.waitForFinished();
    }

private:
    // The window type (NORMAL, DIALOG) of the process's first visible window; empty while it has none.
    static QString windowTypeOf(const QProcess &p) {
        const QStringList windows = XTools::windowsOf(p.processId());
        if (windows.isEmpty())
            return QString();
        QProcess xprop;
        xprop.start("xprop", {"-id", windows.first(), "_NET_WM_WINDOW_TYPE"});
        xprop.waitForFinished(10000);
        return QString::fromLatin1(xprop.readAllStandardOutput()).section("_NET_WM_WINDOW_TYPE_", 1, 1).section(',', 0, 0).trimmed();
    }
};

TOME_XVFB_MAIN(TestCommandLineX11)
#include "test_command_line_x11.moc"
