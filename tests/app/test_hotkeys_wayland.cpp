// The four keys under Wayland: the real program on Qt's Wayland platform plugin, in a
// weston of the test's own (its X11 backend, a window of the test's X server, which
// hands the keys that xdotool types to the program as Wayland key events). There the
// keypad's "*" comes without the keypad modifier.
#include "tests/common/TestDir.h"
#include "tests/common/XTools.h"
#include "tests/common/XvfbMain.h"

#include <QLibraryInfo>
#include <QProcess>
#include <QStandardPaths>

class TestHotKeysWayland : public QObject {
    Q_OBJECT
    QProcess m_weston;
    TestDir m_runtime;  // XDG_RUNTIME_DIR of weston and the program
    const QString m_socket = QStringLiteral("tomesifter-test-%1").arg(QCoreApplication::applicationPid());

private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable("weston").isEmpty())
            QSKIP("no weston (scripts/install-deps.sh test)");
        if (!QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms/libqwayland-generic.so"))
            QSKIP("no Qt Wayland platform plugin (qt6-wayland)");
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        m_weston.setProcessEnvironment(env);
        m_weston.setStandardOutputFile(m_runtime("weston.log"));
        m_weston.setStandardErrorFile(m_runtime("weston.log"), QIODevice::Append);
        m_weston.start("weston", {"--backend=x11-backend.so", "--shell=kiosk-shell.so", "--socket=" + m_socket,
                                  "--width=1024", "--height=768", "--idle-time=0", "--no-config"});
        QVERIFY(m_weston.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(m_runtime(m_socket)), 15000);
        // The keys go to the X window under the pointer: weston's output.
        const QString output =
            XTools::xdotool({"search", "--sync", "--onlyvisible", "--classname", "^weston"}, 15000).section('\n', 0, 0);
        QVERIFY2(!output.isEmpty(), "weston shows no window");
        XTools::xdotool({"mousemove", "--window", output, "300", "300"});
    }
    void cleanupTestCase() {
        if (m_weston.state() != QProcess::NotRunning) {
            m_weston.terminate();
            if (!m_weston.waitForFinished(5000))
                m_weston.kill();
        }
    }

    // Shift+Right, Shift+Right and Shift+Left come to the third document, which
    // Shift+Delete puts aside; Shift+keypad* opens the New-book dialog on the one that
    // took its place, filed there with F1 (the root), F10 (its file name) and Enter.
    void fourKeys() {
        TestDir home, docs, t;
        for (const char *name : {"a.pdf", "b.pdf", "c.pdf", "d.pdf"})
            docs.file(name, "not much of a document\n");
        const QString hold = t.dir("hold"), root = t.dir("root");
        home.file("ops.txt", ("EditExt.Text=*.pdf\r\nEDirToDel.Text=" + hold + "\r\nSpinEditSleepDel.Value=0\r\n").toUtf8());
        home.file("baza.Dir", (root + "\r\n").toUtf8());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", m_runtime.path());
        env.insert("WAYLAND_DISPLAY", m_socket);
        env.insert("QT_QPA_PLATFORM", "wayland");
        env.remove("DISPLAY");
        QProcess app;
        app.setProcessEnvironment(env);
        app.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path(), "--lang", "en", docs.path()});
        QVERIFY(app.waitForStarted());
        // No window of a Wayland client can be seen from here: the keys wait a while for
        // the window to be shown and to take the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(home.exists(".tomesifter.lock"), 15000);
        QTest::qWait(3000);
        for (const char *key : {"shift+Right", "shift+Right", "shift+Left", "shift+Delete"}) {
            XTools::key(key);
            QTest::qWait(300);
        }
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(hold + "/b.pdf"),
                                  qPrintable("put aside: " + QDir(hold).entryList(QDir::Files).join(", ")), 10000);
        QVERIFY(docs.exists("a.pdf") && docs.exists("c.pdf") && docs.exists("d.pdf"));
        XTools::key("shift+KP_Multiply");
        QTest::qWait(2000);
        for (const char *key : {"F1", "F10", "Return"}) {
            XTools::key(key);
            QTest::qWait(400);
        }
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(root + "/c/c.pdf"), 10000);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
    }
};

TOME_XVFB_MAIN(TestHotKeysWayland)
#include "test_hotkeys_wayland.moc"
