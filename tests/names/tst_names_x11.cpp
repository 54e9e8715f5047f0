// Under a real X server: the clipboard of another client (xclip) feeding the ISBN
// button, the New-book keys F9 and Shift+F9, the text-intake buttons and the double
// click, text dragged from another X client onto the main window, and Escape on the
// keyboard cancelling a long load of the ISBN database.
#include "NamesFixture.h"
#include "../common/ProgressUser.h"
#include "../common/XTools.h"
#include "../common/XvfbMain.h"

#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/NamesController.h"
#include "newbook/UnitNewBook.h"
#include "tests/newbook/NewBookControls.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// Another client owns the clipboard with this text, as after a copy elsewhere.
bool SetClipboard(const QString &text) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {"-selection", "clipboard", "-t", "UTF8_STRING"});
    if (!xclip.waitForStarted())
        return false;
    xclip.write(text.toUtf8());
    xclip.closeWriteChannel();
    xclip.waitForFinished(5000);  // it forks and keeps serving the selection
    return QTest::qWaitFor([&] { return QGuiApplication::clipboard()->text() == text; }, 5000);
}

struct Window : DocWindow {
    Window() {
        w->move(260, 40);
        w->show();
    }
};
}  // namespace

class TestNamesX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isbnButtonWithClipboard() {
        Window win;
        EditNBazaISBN(win.w)->setText(
            win.home.file("isbn.txt", QStringLiteral("5170123456,512345678X;Война и мир;Толстой Л.Н.;1869;1225;5-17-012345-6\n").toUtf8()));
        ButtonLoadInMem(win.w)->click();
        QTRY_VERIFY(!win.w->Names->IsbnWork()->Loading());

        QVERIFY(SetClipboard(QStringLiteral("ISBN 5-1234-5678-х")));
        QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(win.w)->click(); }),
                 QStringLiteral("Толстой Л.Н. Война и мир 1869г. 1225с. ISBN 5-17-012345-6"));
        QCOMPARE(win.f.ui.beeps, 0);

        QVERIFY(SetClipboard(QStringLiteral("978-0-00-000000-0")));
        EditPoiskQ(FormNewBook)->setText(QStringLiteral("left from before"));
        QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(win.w)->click(); }), kNotOpened);
        QCOMPARE(win.f.ui.beeps, 1);
        QVERIFY(EditPoiskQ(FormNewBook)->text().isEmpty());
    }

    // Escape pressed on the keyboard while a long load (held at its first line) shows
    // its bar on the ISBN tab cancels the load; the program, which an Escape ends
    // otherwise, goes on.
    void escapeCancelsTheLoad() {
        Window win;
        TFormTomesifter *w = win.w;
        PageControlAll(w)->setCurrentWidget(TabSheet6(w));
        QVERIFY(QTest::qWaitForWindowExposed(w));
        XTools::focus(QString::number(w->winId()));
        QVERIFY(QTest::qWaitForWindowActive(w));
        EditPoisk(w)->setFocus();
        QSignalSpy closed(w, &TFormTomesifter::closed);
        EditNBazaISBN(w)->setText(win.home.file("isbn.txt", "1;Книга;;;;\n"));
        auto *row = Child<BusyProgress>(w, "IsbnLoadProgress");
        {
            ProgressUser user("isbn lines", true, [row] { return row; }, [] { XTools::key(QStringLiteral("Escape")); });
            ButtonLoadInMem(w)->click();
            QTRY_VERIFY(user.shown());
            QTRY_VERIFY(!w->Names->IsbnWork()->Loading());
        }
        QTest::qWait(300);  // the key's release reaches the window
        QCOMPARE(LabelLog(w)->text(), QStringLiteral("Загрузка прервана."));
        QCOMPARE(closed.size(), 0);
        QVERIFY(w->isVisible());
    }

    void clipboardIntoNewBook() {
        Window win;
        QVERIFY(SetClipboard(QStringLiteral("«Война  и мир»")));
        QStringList keyed;
        const QString opened = NewBookOpenedWith([&] { SpeedButtonNewDocAndCopyText(win.w)->click(); }, [&] {
            FormNewBook->activateWindow();
            if (!QTest::qWaitForWindowActive(FormNewBook))
                return;
            QVERIFY(SetClipboard(QStringLiteral("том 1!")));
            XTools::key(QStringLiteral("F9"));
            (void)QTest::qWaitFor([] { return EditPoiskQ(FormNewBook)->text() == QStringLiteral("том 1"); }, 3000);
            keyed << EditPoiskQ(FormNewBook)->text();
            XTools::key(QStringLiteral("shift+F9"));
            (void)QTest::qWaitFor([] { return EditPoiskQ(FormNewBook)->text().size() > 5; }, 3000);
            keyed << EditPoiskQ(FormNewBook)->text();
        });
        QCOMPARE(opened, QStringLiteral("Война и мир"));
        QCOMPARE(keyed, (QStringList{"том 1", "том 1 том 1"}));
    }

    void collectingField() {
        Window win;
        QLineEdit *edit = EditDropText(win.w);
        QVERIFY(SetClipboard(QStringLiteral("  abc* ")));
        SpeedButtonAddToEditDropText(win.w)->click();
        QCOMPARE(edit->text(), QStringLiteral(" abc"));
        QVERIFY(SetClipboard(QStringLiteral("def")));
        PageControlAll(win.w)->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(win.w));
        QTest::mouseDClick(edit, Qt::LeftButton);
        QCOMPARE(edit->text(), QStringLiteral(" abc def"));
        QCOMPARE(edit->toolTip(), edit->text());
        QCOMPARE(NewBookOpenedWith([&] { SpeedButtonAddDropText(win.w)->click(); }), QStringLiteral("abc def"));
        QCOMPARE(edit->text(), QStringLiteral(" abc def"));
    }

    void dragFromAnotherClient() {
        Window win;
        QVERIFY(QTest::qWaitForWindowExposed(win.w));
        QLineEdit *edit = EditDropText(win.w);
        // One drag from the other client onto a control of the window: the pointer is
        // moved by xdotool while both clients answer each other. The XDND exchange is
        // timed by the two clients, so a busy machine may lose one; it is tried again
        // from the same collected text, three times at most.
        auto dragTo = [&](const QString &text, QWidget *over, const QString &expected) {
            const QString before = edit->text();
            for (int attempt = 0; attempt < 3; ++attempt) {
                edit->setText(before);
                QProcess source;
                source.start(QStringLiteral(TOME_DRAG_SOURCE), {text, "20", "40"});
                if (!source.waitForReadyRead(10000) || XTools::waitForWindow(QStringLiteral("DragSource")).isEmpty())
                    return false;
                QTest::qWait(300);
                const QPoint to = over->mapToGlobal(over->rect().center());
                const QString x = QString::number(to.x()), y = QString::number(to.y());
                QProcess mouse;
                mouse.start(QStringLiteral("xdotool"),
                            {"mousemove", "--sync", "60", "80", "sleep", "0.2", "mousedown", "1", "sleep", "0.3",
                             "mousemove", "--sync", "80", "95", "sleep", "0.5",
                             "mousemove", "--sync", QString::number(to.x() - 12), y, "sleep", "0.5",
                             "mousemove", "--sync", QString::number(to.x() - 4), y, "sleep", "0.5",
                             "mousemove", "--sync", x, y, "sleep", "0.8", "mouseup", "1"});
                (void)QTest::qWaitFor([&] { return mouse.state() == QProcess::NotRunning; }, 20000);
                (void)QTest::qWaitFor([&] { return edit->text() == expected; }, 3000);
                source.kill();
                source.waitForFinished();
                if (edit->text() == expected)
                    return true;
                qDebug() << "drag attempt" << attempt + 1 << "gave" << edit->text();
            }
            return false;
        };
        // Over a list that takes no drops itself, then over an edit that would.
        QVERIFY(dragTo(QStringLiteral("Война"), ListBoxBazDir(win.w), QStringLiteral("Война")));
        QVERIFY(dragTo(QStringLiteral("и мир*"), EditDir(win.w), QStringLiteral("Войнаи мир")));
        QCOMPARE(edit->toolTip(), QStringLiteral("Войнаи мир"));
        QVERIFY(!EditDir(win.w)->text().contains(QStringLiteral("мир")));
    }
};

TOME_XVFB_MAIN(TestNamesX11)
#include "tst_names_x11.moc"
