// Under a real X server: the four keys are grabbed for the whole desktop and reach the
// dispatch only while the main window is active; Escape ends the real program with
// its files written.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "../common/XTools.h"
#include "../common/XvfbMain.h"

#include "platform/HotKeys.h"

#include <QProcess>
#include <QTabWidget>
#include <QtTest>

class TestHotKeysX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grabReachesDispatchOnlyWhenActive() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(w->HotKeysBackend->IsX11());
        QStringList trace;
        w->DispatchTrace = [&trace](const char *name) { trace << QLatin1String(name); };
        w->PageControlAll->setCurrentIndex(0);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));

        XTools::key("shift+Right");
        QTRY_COMPARE(trace, QStringList{"next"});
        XTools::key("shift+Left");
        QTRY_COMPARE(trace, (QStringList{"next", "prev"}));
        XTools::key("shift+KP_Multiply");
        QTRY_COMPARE(trace, (QStringList{"next", "prev", "file"}));
        XTools::key("ctrl+shift+Left");  // not one of the keys
        QTest::qWait(300);
        QCOMPARE(trace.size(), 3);

        // Another program's window in front: the key is still taken from it, but
        // nothing runs here.
        QProcess other;
        other.start("xmessage", {"-title", "OtherProgram", "-geometry", "+700+500", "another program"});
        QVERIFY(other.waitForStarted());
        const QString id = XTools::waitForWindow("OtherProgram");
        QVERIFY(!id.isEmpty());
        XTools::focus(id);
        QTRY_VERIFY(QApplication::activeWindow() != w);
        XTools::key("shift+Right");
        QTest::qWait(500);
        QCOMPARE(trace.size(), 3);
        other.kill();
        other.waitForFinished();
    }

    void escapeEndsTheProgramAndWritesItsFiles() {
        TestDir home;
        home.file("baza.Dir", "/lib/a\r\n");
        QProcess app;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path()});
        QVERIFY(app.waitForStarted());
        const QString id = XTools::waitForWindow("^Tomesifter");
        QVERIFY(!id.isEmpty());
        XTools::focus(id);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
        QCOMPARE(home.read("ops.txt").count("\r\n"), 11);
        QVERIFY(home.read("ops.txt").startsWith("EditDir.Text=" + home.path().toUtf8() + "\r\n"));
        QCOMPARE(home.read("baza.Dir"), QByteArray("/lib/a\r\n"));
        QVERIFY(home.exists("RestoreList.txt"));
    }

    void secondInstanceOnTheSameFolderRefuses() {
        TestDir home;
        QProcess first;
        first.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path()});
        QVERIFY(first.waitForStarted());
        const QString id = XTools::waitForWindow("^Tomesifter");
        QVERIFY(!id.isEmpty());
        QProcess second;
        second.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path()});
        QVERIFY(second.waitForStarted());
        // The second one shows its message; answer it and it ends with 1.
        const QString box = XTools::waitForWindow("^Tomesifter$");
        QVERIFY(!box.isEmpty());
        XTools::focus(box);
        XTools::key("Return");
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitCode(), 1);
        first.terminate();
        first.waitForFinished(10000);
    }
};

TOME_XVFB_MAIN(TestHotKeysX11)
#include "test_hotkeys_x11.moc"
