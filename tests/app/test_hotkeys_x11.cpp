// Under a real X server: the four keys are taken from the desktop only while they can
// act (main window active, View tab) and reach the dispatch only then; Escape ends the
// real program with its files written, but an Escape that closed a dialog does not.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "../common/XTools.h"
#include "../common/XvfbMain.h"

#include "browse/UnitGoToDoc.h"
#include "newbook/UnitNewBook.h"
#include "platform/HotKeys.h"
#include "viewer/DocumentViewer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {
// Another program's window with a line edit holding "abcdef", cursor at the end.
struct OtherClient {
    QProcess process;
    QString window;
    QByteArray output;
    OtherClient() {
        process.start(QStringLiteral(TOME_LINE_EDIT_CLIENT), {"OtherProgram", "abcdef", "700", "500"});
        if (process.waitForReadyRead(10000))
            window = XTools::waitForWindow(QStringLiteral("OtherProgram"));
    }
    ~OtherClient() {
        process.kill();
        process.waitForFinished();
    }
    QString selected() {
        output += process.readAllStandardOutput();
        const int at = output.lastIndexOf("selected:");
        return at < 0 ? QString() : QString::fromUtf8(output.mid(at + 9).split('\n').first());
    }
};

// The program's windows laid out in this process but never shown on screen: they tell
// where a control of the real program's window of the same size lies.
struct LayoutTwin {
    TestDir home;
    MainWindowFixture f{home.path()};
    LayoutTwin() { f.w()->FormDestroy(); }  // the twin never takes keys
    QWidget *control(const QString &name) const {
        if (auto *c = f.w()->findChild<QWidget *>(name))
            return c;
        return FormNewBook->findChild<QWidget *>(name);
    }
    // Where the control (or the tab of that index) lies in the window `windowId`.
    QPoint at(const QString &windowId, QWidget *c, int tab = -1) const {
        QWidget *win = c->window();
        win->setAttribute(Qt::WA_DontShowOnScreen);
        win->resize(XTools::windowSize(windowId));
        win->show();
        for (int i = 0; i < PageControlAll(f.w())->count(); ++i)
            if (PageControlAll(f.w())->widget(i)->isAncestorOf(c))
                PageControlAll(f.w())->setCurrentIndex(i);
        QTest::qWait(20);
        if (tab >= 0) {
            QTabBar *bar = PageControlAll(f.w())->tabBar();
            return bar->mapTo(win, bar->tabRect(tab).center());
        }
        return c->mapTo(win, c->rect().center());
    }
};

QStringList added(const QStringList &now, const QStringList &before) {
    QStringList out;
    for (const QString &id : now)
        if (!before.contains(id))
            out << id;
    return out;
}
}  // namespace

class TestHotKeysX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void grabReachesDispatchOnlyWhenActive() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(w->HotKeysBackend->IsX11());
        QStringList &trace = f.dispatched;
        PageControlAll(w)->setCurrentIndex(0);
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

        // Another program's window in front: nothing runs here.
        OtherClient other;
        QVERIFY(!other.window.isEmpty());
        XTools::focus(other.window);
        QTRY_VERIFY(QApplication::activeWindow() != w);
        XTools::key("shift+Right");
        QTest::qWait(500);
        QCOMPARE(trace.size(), 3);
    }

    // Where the focus is while Shift+Left or Shift+Right is pressed: which text field
    // selects, and which command the dispatch runs. Each row ends back on the View tab
    // with the main window active, where the keys are taken again.
    void keysTakenOnlyWhileTheyCanAct_data() {
        QTest::addColumn<QString>("active");  // main, other, newbook, goto
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("focus");   // the control with the keyboard focus
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("selected");  // what the focused field selected
        QTest::addColumn<QString>("ran");

        QTest::newRow("main, View, in the viewer") << "main" << 0 << "viewer" << "shift+Right" << "" << "next";
        QTest::newRow("main, View, drop box") << "main" << 0 << "EditDropText" << "shift+Left" << "" << "prev";
        QTest::newRow("main, Options, an edit") << "main" << 1 << "EditExt" << "shift+Left" << "f" << "";
        QTest::newRow("other program, View") << "other" << 0 << "other" << "shift+Left" << "f" << "";
        QTest::newRow("other program, Options") << "other" << 1 << "other" << "shift+Left" << "f" << "";
        QTest::newRow("New-book dialog, name") << "newbook" << 0 << "EditPoiskQ" << "shift+Left" << "f" << "";
        QTest::newRow("go-to dialog, number") << "goto" << 0 << "EditNom" << "shift+Left" << "f" << "";
    }
    void keysTakenOnlyWhileTheyCanAct() {
        QFETCH(QString, active);
        QFETCH(int, tab);
        QFETCH(QString, focus);
        QFETCH(QString, keys);
        QFETCH(QString, selected);
        QFETCH(QString, ran);

        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QStringList &trace = f.dispatched;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        PageControlAll(w)->setCurrentIndex(tab);
        QCOMPARE(w->HotKeysBackend->IsArmed(), tab == 0);

        std::unique_ptr<OtherClient> other;
        QDialog *dialog = nullptr;
        if (active == "other") {
            other = std::make_unique<OtherClient>();
            QVERIFY(!other->window.isEmpty());
            XTools::focus(other->window);
            QTRY_VERIFY(QApplication::activeWindow() == nullptr);
        } else if (active != "main") {
            dialog = active == "newbook" ? static_cast<QDialog *>(FormNewBook)
                                         : static_cast<QDialog *>(FormGoToDoc);
            dialog->setWindowModality(Qt::ApplicationModal);  // as when it runs modal
            dialog->show();
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
        }
        QCOMPARE(w->HotKeysBackend->IsArmed(), active == "main" && tab == 0);
        QCOMPARE(w->HotKeysBackend->TakenCount(), w->HotKeysBackend->IsArmed() ? 4 : 0);

        QLineEdit *field = nullptr;
        if (focus == "viewer") {
            for (QWidget *c : WBAll(w)->findChildren<QWidget *>())
                if (c->focusPolicy() == Qt::StrongFocus && c->isVisible()) {
                    c->setFocus();
                    break;
                }
            QTRY_VERIFY(WBAll(w)->isAncestorOf(QApplication::focusWidget()));
        } else if (focus != "other") {
            field = (dialog ? static_cast<QWidget *>(dialog) : w)->findChild<QLineEdit *>(focus);
            QVERIFY(field);
            field->setFocus();
            field->setText("abcdef");
            field->end(false);
            QTRY_COMPARE(QApplication::focusWidget(), field);
        }

        XTools::press(keys);
        QTest::qWait(300);
        if (other)
            QTRY_COMPARE(other->selected(), selected);
        else if (field)
            QCOMPARE(field->selectedText(), selected);
        QCOMPARE(trace.join(','), ran);

        // Back on the View tab in the main window: the keys are taken again.
        if (dialog) {
            dialog->hide();
            dialog->setWindowModality(Qt::NonModal);
        }
        other.reset();
        XTools::focus(QString::number(w->winId()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        PageControlAll(w)->setCurrentIndex(0);
        QVERIFY(w->HotKeysBackend->IsArmed());
        LBFiles(w)->setFocus();
        trace.clear();
        // Held for a while: the keyboard grab the key starts does not cost the window
        // its activation (nor the keys their grab).
        XTools::xdotool({"keydown", "shift+Right"});
        QTest::qWait(300);
        const bool keptWhileHeld = QApplication::activeWindow() == w && w->HotKeysBackend->IsArmed();
        XTools::xdotool({"keyup", "shift+Right"});
        QVERIFY2(keptWhileHeld, "the window lost its activation while the key was held");
        QTRY_COMPARE(trace, QStringList{"next"});
    }

    // Escape pressed in a dialog or message box of the real program closes that window
    // only: its release, arriving after the window is gone, must not end the program.
    void escapeClosesOnlyItsWindow_data() {
        QTest::addColumn<QStringList>("steps");  // "tab N", "click NAME", "open NAME"
        QTest::addColumn<int>("stillOpen");      // windows of the program left after Escape

        QTest::newRow("go-to dialog") << QStringList{"tab 0", "open SpeedButtonGoTo"} << 1;
        QTest::newRow("New-book dialog")
            << QStringList{"tab 0", "click SpeedButtonRefreshDir", "open SpeedButtonNewDoc"} << 1;
        QTest::newRow("best-name window")
            << QStringList{"tab 0", "click SpeedButtonRefreshDir", "open SpeedButtonYesNB"} << 1;
        QTest::newRow("quick root-folder window")
            << QStringList{"tab 0", "click SpeedButtonRefreshDir", "open SpeedButtonNewDoc",
                           "open SpeedButtonDir"} << 2;
        QTest::newRow("folder picker") << QStringList{"tab 1", "open BitBtnGetDir"} << 1;
        QTest::newRow("open-file dialog") << QStringList{"tab 1", "open BitBtnGetBookmarks"} << 1;
        QTest::newRow("message box") << QStringList{"tab 5", "open ButtonLoadInMem"} << 1;
    }
    void escapeClosesOnlyItsWindow() {
        QFETCH(QStringList, steps);
        QFETCH(int, stillOpen);

        TestDir home, docs, root;
        docs.file("a.pdf", "not much of a document\n");
        docs.file("a.pdf.NameBook", "Name one\r\nName two\r\n");
        root.dir("Book one");
        home.dir("isbn-folder");  // not a file: loading it is refused with a message
        home.file("ops.txt", ("EditDir.Text=" + docs.path().chopped(1) + "\r\nEditExt.Text=*.pdf\r\n" +
                              "EditNBazaISBN.Text=" + home.path() + "isbn-folder\r\nLastViewFile=0\r\n")
                                 .toUtf8());
        home.file("baza.Dir", (root.path().chopped(1) + "\r\n").toUtf8());
        LayoutTwin twin;

        QProcess app;
        // In the twin's language (the source texts), so that its controls lie where the twin's do.
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path(), "--lang", "ru"});
        QVERIFY(app.waitForStarted());
        const QString main = XTools::waitForWindow("^Tomesifter");
        QVERIFY(!main.isEmpty());
        // Wide enough for every tab to show.
        XTools::xdotool({"windowsize", "--sync", main, "1100", "700"});
        XTools::focus(main);
        QStringList windows{main};
        for (const QString &step : steps) {
            const QString what = step.section(' ', 0, 0), name = step.section(' ', 1);
            if (what == "tab") {
                XTools::clickAt(main, twin.at(main, PageControlAll(twin.f.w()), name.toInt()));
            } else {
                QWidget *c = twin.control(name);
                QVERIFY2(c, qPrintable(name));
                XTools::clickAt(windows.last(), twin.at(windows.last(), c));
            }
            if (what == "open") {
                QStringList fresh;
                QVERIFY2(QTest::qWaitFor([&] {
                             fresh = added(XTools::windowsOf(app.processId()), windows);
                             return fresh.size() == 1;
                         }, 10000),
                         qPrintable(step));
                windows << fresh;
            }
            QTest::qWait(300);
        }

        XTools::press("Escape", 120);
        QTRY_VERIFY2(!XTools::windowsOf(app.processId()).contains(windows.last()),
                     "Escape did not close the window it was pressed in");
        QTest::qWait(500);  // the release has long arrived
        QCOMPARE(XTools::windowsOf(app.processId()).size(), stillOpen);
        QCOMPARE(app.state(), QProcess::Running);

        // Escape in each window left closes it; the last one, the main window, ends the run.
        for (int open = stillOpen; open > 0; --open) {
            XTools::focus(windows[open - 1]);
            XTools::press("Escape", 120);
            if (open > 1)
                QTRY_COMPARE(XTools::windowsOf(app.processId()).size(), open - 1);
        }
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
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
