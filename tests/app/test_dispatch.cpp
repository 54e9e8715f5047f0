// The hot-key dispatch: which command runs for which key, and the guard that keeps
// the keys away from other tabs, the New-book dialog and other windows.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"

#include "browse/UnitGoToDoc.h"
#include "newbook/UnitNewBook.h"
#include "platform/HotKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTextBrowser>
#include <QtTest>

namespace {
// Showing and activating a window only ask the window system for it, so the wait runs the event
// loop until the window is active or the wait times out with false. Callers check the result with
// QVERIFY, because what the dispatch does depends on which window is active.
bool showActive(QWidget *w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}
}  // namespace

// Each test makes its own TestDir and MainWindowFixture, so no test sees the settings or the trace
// of another. The home folder is declared before the fixture and so outlives it. Keys come in two
// ways, straight into HandleHotKey or as key events to a widget, and the tests compare the command
// names in dispatched, or the window's closing, title or button clicks. The X11 backend takes its
// keys another way, so the tests of the shortcuts skip themselves there.
class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Four rows give each command its key on the View tab; the other rows each change one thing,
    // the tab, the active window, the modifiers or the key, and expect an empty ran, which means
    // that no command may run.
    void guard_data() {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("vk");
        QTest::addColumn<QString>("ran");

        QTest::newRow("Shift+Left on View") << 0 << "main" << 4 << 37 << "prev";
        QTest::newRow("Shift+Right on View") << 0 << "main" << 4 << 39 << "next";
        QTest::newRow("Shift+Delete on View") << 0 << "main" << 4 << 46 << "delete";
        QTest::newRow("Shift+keypad * on View") << 0 << "main" << 4 << 106 << "file";
        QTest::newRow("Options tab") << 1 << "main" << 4 << 39 << "";
        QTest::newRow("Restore tab") << 3 << "main" << 4 << 46 << "";
        QTest::newRow("New-book dialog active") << 0 << "newbook" << 4 << 39 << "";
        QTest::newRow("go-to dialog active") << 0 << "goto" << 4 << 39 << "";
        QTest::newRow("no window of ours active") << 0 << "none" << 4 << 39 << "";
        // 4 | 2 is 6, which still has the Shift bit set: a test of that bit alone would let it
        // through and run "prev", so this row holds the dispatch to comparing the whole modifier
        // value.
        QTest::newRow("Ctrl+Shift is not Shift") << 0 << "main" << (4 | 2) << 37 << "";
        // 38 lies between 37 and 39, which both have a command, so the keys must be matched one by
        // one and not as a range.
        QTest::newRow("another key") << 0 << "main" << 4 << 38 << "";
    }
    // The order matters: the window is made active first and the tab set after it, so that both
    // are settled when HandleHotKey looks at them.
    void guard() {
        QFETCH(int, tab);
        QFETCH(QString, active);
        QFETCH(int, modifiers);
        QFETCH(int, vk);
        QFETCH(QString, ran);

        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QStringList &trace = f.dispatched;
        w->show();
        QWidget *toActivate = w;
        if (active == "newbook")
            toActivate = FormNewBook;
        else if (active == "goto")
            toActivate = FormGoToDoc;
        if (active != "none") {
            QVERIFY(showActive(toActivate));
        } else {
            // The main window was shown above and the dialogs were not, so hiding it leaves no
            // window of the program active.
            w->hide();
        }
        // With its signals blocked the tab widget changes its index without running what is
        // connected to the change, so the row tests how the dispatch reads the tab and not what
        // entering a tab does.
        PageControlAll(w)->blockSignals(true);
        PageControlAll(w)->setCurrentIndex(tab);
        PageControlAll(w)->blockSignals(false);

        w->HandleHotKey(modifiers, vk);
        // The joined trace is empty when nothing ran, which is how an empty ran matches, and a
        // command run twice would show as "next,next" and fail.
        QCOMPARE(trace.join(","), ran);
        FormNewBook->hide();
        FormGoToDoc->hide();
    }

    // A release or a move that is still running drops a second one.
    void nestedCommandsAreDropped() {
        TestDir home;
        // The fixture is made after home and destroyed before it, so the folder is still there
        // while the windows go.
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QStringList &trace = f.dispatched;
        QVERIFY(showActive(w));
        PageControlAll(w)->setCurrentIndex(0);
        {
            // The scope stands for a command in progress and lasts until the closing brace. Delete
            // (46) and keypad * (106) sent meanwhile are dropped, not queued, while Right (39)
            // still runs.
            TFormTomesifter::CommandScope running(w);
            // Were the scope not entered, no command would count as running, and the drops below
            // would prove nothing.
            QVERIFY(running.Entered());
            w->HandleHotKey(4, 46);
            w->HandleHotKey(4, 106);
            w->HandleHotKey(4, 39);  // moving on is not a release or a move
        }
        // The same key that was dropped inside the block runs here, which shows that leaving the
        // scope lets commands in again.
        w->HandleHotKey(4, 46);
        // Of the four keys sent, the first "delete" and the "file" are missing; "next" comes from
        // inside the scope and "delete" from after it.
        QCOMPARE(trace, (QStringList{"next", "delete"}));
    }

    // Without X11 the keys come from application-wide shortcuts into the same dispatch.
    void shortcutsFeedTheDispatch() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        if (w->HotKeysBackend->IsX11())
            QSKIP("the X11 grab is tested under Xvfb");
        QStringList &trace = f.dispatched;
        QVERIFY(showActive(w));
        PageControlAll(w)->setCurrentIndex(0);
        LBFiles(w)->setFocus();
        // Three of these four clicks have a command: Right gives "next", Left "prev" and keypad *
        // "file". The last, Left with Ctrl and Shift, must add nothing.
        QTest::keyClick(LBFiles(w), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(LBFiles(w), Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(LBFiles(w), Qt::Key_Asterisk, Qt::ShiftModifier | Qt::KeypadModifier);
        QTest::keyClick(LBFiles(w), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
        // The keypad's "*" is also known by its key symbol without the keypad modifier,
        // as Wayland gives it; the "*" of Shift+8 is not it, nor the keypad's with Ctrl.
        auto star = [w](Qt::KeyboardModifiers modifiers, quint32 keysym) {
            // Press and release are both sent, as a real key gives them, so a dispatch that acted
            // on both would put "file" into the trace twice.
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                // QTest::keyClick cannot carry a native key symbol, so the event is built by hand
                // with keysym as its native virtual key. Sent straight to the list, it passes no
                // shortcut matching, so the command has to come from code that watches the event
                // itself.
                QKeyEvent e(type, Qt::Key_Asterisk, modifiers, 63, keysym, 0, QStringLiteral("*"));
                QApplication::sendEvent(LBFiles(w), &e);
            }
        };
        star(Qt::ShiftModifier, 0xffaa);
        star(Qt::ShiftModifier, 0x2a);
        star(Qt::ShiftModifier | Qt::ControlModifier, 0xffaa);
        star(Qt::NoModifier, 0xffaa);
        // The first "file" is the click with the keypad modifier and the second is the first star
        // call. The other three calls differ from it in the symbol or in the modifiers and add
        // nothing.
        QCOMPARE(trace, (QStringList{"next", "prev", "file", "file"}));
    }

    // The strip's buttons each have a function key on the View tab, and none elsewhere.
    void stripKeys_data() {
        QTest::addColumn<QString>("button");
        // Key and modifiers are stored as int, and the rows cast them, because a row's value must
        // have exactly the type of its column; stripKeys casts them back for QTest.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F2 ✔ use the name") << "SpeedButtonYesNB" << int(Qt::Key_F2) << 0;
        QTest::newRow("F3 ISBN") << "SpeedButtonShISBN" << int(Qt::Key_F3) << 0;
        QTest::newRow("F4 the list") << "SpeedButtonCFiles" << int(Qt::Key_F4) << 0;
        QTest::newRow("F5 refresh") << "SpeedButtonRefreshDir" << int(Qt::Key_F5) << 0;
        QTest::newRow("F6 go to") << "SpeedButtonGoTo" << int(Qt::Key_F6) << 0;
        QTest::newRow("F7 clipboard") << "SpeedButtonNewDocAndCopyText" << int(Qt::Key_F7) << 0;
        QTest::newRow("F8 drop box") << "SpeedButtonAddDropText" << int(Qt::Key_F8) << 0;
        // F8 has two buttons, told apart only by Shift, so this row and the one before it also
        // show that neither key clicks the other's button.
        QTest::newRow("Shift+F8 add to the drop box") << "SpeedButtonAddToEditDropText" << int(Qt::Key_F8)
                                                      << int(Qt::ShiftModifier);
        QTest::newRow("F11 open elsewhere") << "SpeedButtonOpenFileNewWin" << int(Qt::Key_F11) << 0;
    }
    // The key is tried three times on one button: on another tab, on the View tab, and on the View
    // tab with the button disabled. The spy counts across all three, so the expected counts are 0,
    // 1 and still 1.
    void stripKeys() {
        QFETCH(QString, button);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(showActive(w));
        auto *b = w->findChild<QAbstractButton *>(button);
        QVERIFY(b);
        b->setEnabled(true);
        // Only whether the key clicks the button: its command (a dialog) is not run.
        QObject::disconnect(b, &QAbstractButton::clicked, w, nullptr);
        // The spy is made after the disconnect, which only cuts the connections to the main
        // window, so clicks are still counted though no command runs.
        QSignalSpy clicked(b, &QAbstractButton::clicked);
        QCOMPARE(b->shortcut(), QKeySequence(key | modifiers));
        // Not on another tab.
        PageControlAll(w)->setCurrentIndex(1);
        QTest::keyClick(PageControlAll(w)->currentWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A key clicks its button as the mouse does, the button drawn pressed a moment.
        QTest::qWait(250);
        // Checked without the wait, the count would be 0 even if the key had been taken, as the
        // click comes a moment after the key.
        QCOMPARE(clicked.count(), 0);
        PageControlAll(w)->setCurrentIndex(0);
        LBFiles(w)->setFocus();
        QTest::keyClick(LBFiles(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_COMPARE(clicked.count(), 1);
        // A button that cannot act takes no key.
        b->setEnabled(false);
        QTest::keyClick(LBFiles(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTest::qWait(250);
        // The count stays at the 1 of the View tab: the disabled button added no click.
        QCOMPARE(clicked.count(), 1);
    }

    // Without X11 the shortcuts are on only while the dispatch can act on them, and on
    // again once it can.
    void shortcutsOnlyWhileTheyCanAct_data() {
        QTest::addColumn<QString>("active");
        QTest::addColumn<int>("tab");
        // The count of keys the backend holds: 4 when the dispatch can act, as many as the
        // commands in guard_data, and 0 when it cannot. There is no state between the two.
        QTest::addColumn<int>("taken");

        QTest::newRow("main window, View") << "main" << 0 << 4;
        QTest::newRow("main window, Options") << "main" << 1 << 0;
        QTest::newRow("main window, ISBN") << "main" << 5 << 0;
        QTest::newRow("go-to dialog over View") << "goto" << 0 << 0;
        QTest::newRow("New-book dialog over View") << "newbook" << 0 << 0;
    }
    void shortcutsOnlyWhileTheyCanAct() {
        QFETCH(QString, active);
        QFETCH(int, tab);
        QFETCH(int, taken);
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        if (w->HotKeysBackend->IsX11())
            QSKIP("the X11 grab is tested under Xvfb");
        // The main window is shown and given its tab before a dialog goes over it, so in the
        // dialog rows only the change of active window can bring the count from 4 to 0.
        QVERIFY(showActive(w));
        PageControlAll(w)->setCurrentIndex(tab);
        if (active != "main")
            QVERIFY(showActive(active == "goto" ? static_cast<QWidget *>(FormGoToDoc) : FormNewBook));
        QCOMPARE(w->HotKeysBackend->TakenCount(), taken);
        FormGoToDoc->hide();
        FormNewBook->hide();
        // Activating the main window on the View tab again must bring the keys back, from
        // whichever state the row left, so a backend that only ever switched them off fails here.
        QVERIFY(showActive(w));
        PageControlAll(w)->setCurrentIndex(0);
        QCOMPARE(w->HotKeysBackend->TakenCount(), 4);
    }

    // The window acts on the release of Escape or Enter only when it got the press too:
    // the Escape that closes a dialog is released over the main window.
    void releaseWithoutItsPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("pressedIn");  // "list", "goto" or "" (no press)

        QTest::newRow("Escape released alone") << int(Qt::Key_Escape) << "";
        QTest::newRow("Escape that closed the go-to dialog") << int(Qt::Key_Escape) << "goto";
        QTest::newRow("Enter released alone") << int(Qt::Key_Return) << "";
        QTest::newRow("Enter that accepted the go-to dialog") << int(Qt::Key_Return) << "goto";
        // The one row in which the list itself gets the press, and so the only one that may close
        // the window.
        QTest::newRow("auto-repeated Escape, then released") << int(Qt::Key_Escape) << "list";
    }
    void releaseWithoutItsPress() {
        QFETCH(int, key);
        QFETCH(QString, pressedIn);
        TestDir home;
        TestDir docs;
        docs.file("a.txt", "x");
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(showActive(w));
        QSignalSpy closed(w, &TFormTomesifter::closed);
        PageControlAll(w)->setCurrentIndex(0);
        // The folder's path ends with a slash and the listed names begin with one, so the last
        // character is cut to keep the joined path from having two.
        EditDir(w)->setText(docs.path().chopped(1));
        ListDocuments(w, {"/a.txt"});
        // A document is selected so that an Enter wrongly acted on would have something to show
        // and would change the title checked at the end.
        LBFiles(w)->setCurrentRow(0);
        if (pressedIn == "goto") {
            QVERIFY(showActive(FormGoToDoc));
            auto *number = FormGoToDoc->findChild<QLineEdit *>(QStringLiteral("EditNom"));
            QVERIFY(number);
            number->setFocus();
            // Only the press goes to the dialog. It closes the dialog, and the matching release is
            // sent to the list further down, as happens when a user lets go of the key.
            QTest::keyPress(number, Qt::Key(key));
            QTRY_VERIFY(!FormGoToDoc->isVisible());
            QVERIFY(showActive(w));
        }
        LBFiles(w)->setFocus();
        if (pressedIn == "list") {
            // Held: the repeats come as pairs marked auto-repeat; only the last release
            // is the real one.
            QTest::keyPress(LBFiles(w), Qt::Key(key));
            for (int i = 0; i < 3; ++i) {
                // The last argument marks the event as auto-repeat. Each round sends a release and
                // then a press, and the window must stay open after each of these releases.
                QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(LBFiles(w), &up);
                QCOMPARE(closed.count(), 0);
                QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
                QApplication::sendEvent(LBFiles(w), &down);
            }
        }
        QTest::keyRelease(LBFiles(w), Qt::Key(key));
        // Escape closes once, and only where the list had the press; the "goto" rows and the rows
        // without a press leave the window open.
        QCOMPARE(closed.count(), pressedIn == "list" ? 1 : 0);
        if (key == Qt::Key_Return)
            QCOMPARE(w->windowTitle(), QStringLiteral("Tomesifter "));
    }

    void waysToEnd_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Exit button") << "button";
        QTest::newRow("Exit tab") << "tab";
        QTest::newRow("Escape in the list") << "escape-list";
        QTest::newRow("Escape in an Options edit") << "escape-edit";
    }
    void waysToEnd() {
        QFETCH(QString, how);
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(showActive(w));
        QSignalSpy closed(w, &TFormTomesifter::closed);
        if (how == "button") {
            w->SpeedButtonExitClick();
        } else if (how == "tab") {
            PageControlAll(w)->setCurrentIndex(4);
        } else {
            // The casts give both branches the same type, which the conditional needs for two
            // different widget classes.
            QWidget *target = how == "escape-list" ? static_cast<QWidget *>(LBFiles(w))
                                                   : static_cast<QWidget *>(EditExt(w));
            PageControlAll(w)->setCurrentIndex(how == "escape-list" ? 0 : 1);
            // The list is there once a folder and masks are set (a first start shows
            // where to set them in its place).
            EditDir(w)->setText(home.dir("docs"));
            EditExt(w)->setText(QStringLiteral("*.pdf"));
            target->setFocus();
            // keyClick sends the press and the release to the same widget, and the window needs
            // both to act on Escape.
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QCOMPARE(closed.count(), 1);
        QVERIFY(!w->isVisible());
        // The forms are destroyed before the files are looked for, so the three checks below hold
        // for the state after a full end of the program, whichever way it was ended.
        DestroyForms();
        QVERIFY(home.exists("ops.txt"));
        QVERIFY(home.exists("baza.Dir"));
        QVERIFY(home.exists("RestoreList.txt"));
    }

    // The counterpart of waysToEnd: in the same Options edit where Escape ends the program, Enter
    // and a letter must leave it running.
    void otherKeysDoNotClose() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(showActive(w));
        QSignalSpy closed(w, &TFormTomesifter::closed);
        EditExt(w)->setFocus();
        QTest::keyClick(EditExt(w), Qt::Key_Return);
        QTest::keyClick(EditExt(w), Qt::Key_A);
        QCOMPARE(closed.count(), 0);
        QVERIFY(w->isVisible());
    }

    // Enter shows the selected document only when the list has the focus.
    void enterInTheList() {
        TestDir home;
        TestDir docs;
        docs.file("a.txt", "x");
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(showActive(w));
        PageControlAll(w)->setCurrentIndex(0);
        EditDir(w)->setText(docs.path().chopped(1));
        ListDocuments(w, {"/a.txt"});
        LBFiles(w)->setCurrentRow(0);
        EditDropText(w)->setFocus();
        QTest::keyClick(EditDropText(w), Qt::Key_Return);
        // Enter in the drop box leaves the title without a document, though one is selected in the
        // list. The same key in the list then shows it.
        QCOMPARE(w->windowTitle(), QStringLiteral("Tomesifter "));
        LBFiles(w)->setFocus();
        QTest::keyClick(LBFiles(w), Qt::Key_Return);
        QCOMPARE(w->windowTitle(), QStringLiteral("Tomesifter [1,1] [1] /a.txt"));
    }

    void helpPageReloadsEachTime() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        PageControlAll(w)->setCurrentIndex(2);
        const QString first = WBHelp(w)->toPlainText();
        // Without this check an empty help page would pass, since the last comparison would then
        // match one empty text with another. The message is cut to 200 characters to stay
        // readable.
        QVERIFY2(first.contains(QStringLiteral("Shift")), qPrintable(first.left(200)));
        // The page's text is replaced by hand, so finding the first text again after leaving the
        // tab and coming back proves that it was loaded anew.
        WBHelp(w)->setPlainText("scrolled away");
        PageControlAll(w)->setCurrentIndex(0);
        PageControlAll(w)->setCurrentIndex(2);
        QCOMPARE(WBHelp(w)->toPlainText(), first);
    }
};

// Gives the test a main with a QApplication, which the widgets need, and runs the private slots,
// each one once per row of its _data function where it has one.
QTEST_MAIN(TestDispatch)
#include "test_dispatch.moc"
