// The move's progress window on a real X server: a window of its own, named by its
// caption, and Escape pressed on the keyboard cancels the move; over the main window,
// that Escape does not end the program too.
#include "platform/BusyProgress.h"
#include "platform/MoveWithProgress.h"
#include "platform/StepSeam.h"

#include "../common/MainWindowFixture.h"
#include "../common/ProgressUser.h"
#include "../common/TestDir.h"
#include "../common/XTools.h"
#include "../common/XvfbMain.h"

#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>

class TestBusyProgressX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void escapeCancelsTheMove();
    void escapeCancelsADelete();
};

void TestBusyProgressX11::escapeCancelsTheMove() {
    TestDir disk;
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_busyprogress_x11-XXXXXX"));
    QVERIFY(shm.isValid());
    const QByteArray content = QByteArray(5 << 20, 'x') + "end";
    const QString source = disk.file(QStringLiteral("in/big.pdf"), content);
    const QByteArray from = QFile::encodeName(source), to = QFile::encodeName(shm.path() + QStringLiteral("/big.pdf"));

    QWidget parent;
    parent.resize(600, 400);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // The copy waits, whole but unpublished, until the user has cancelled (or 10 s).
    std::atomic<bool> release{false};
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        for (int i = 0; i < 1000 && !release && std::strcmp(step, "copied") == 0; ++i)
            QThread::msleep(10);
    });
    QString xWindows;
    BusyProgress *seen = nullptr;
    QTimer user;
    QElapsedTimer since;
    since.start();
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (seen) {
            release = release || seen->wasCanceled() || since.elapsed() > 8000;
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<BusyProgress *>(w); box && box->isActiveWindow())
                seen = box;
        if (!seen)
            return;
        xWindows = XTools::xdotool({"search", "--onlyvisible", "--name", "^Перенос файла big\\.pdf$"});
        XTools::key(QStringLiteral("Escape"));
    });
    user.start(50);
    MoveFailure failure;
    const bool moved = MoveWithProgress(&parent, from, to, MoveCaption(from), &failure);
    StepSeam::SetHook(nullptr);

    QVERIFY2(seen, "the progress window never became the active window");
    QVERIFY2(!xWindows.isEmpty(), "no X window with the move's caption");
    QVERIFY(!moved);
    QCOMPARE(failure.step, MoveFailure::Step::Cancelled);
    QCOMPARE(disk.read(QStringLiteral("in/big.pdf")), content);
    QCOMPARE(QDir(shm.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!QApplication::overrideCursor());
}

// A delete from the main window into a holding folder on another file system, held
// until its window has shown and Escape is pressed there: nothing moved, the journal
// as it was, no message, and the main window still open.
void TestBusyProgressX11::escapeCancelsADelete() {
    TestDir disk;
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_busyprogress_x11-XXXXXX"));
    QVERIFY(shm.isValid());
    disk.file(QStringLiteral("docs/big.pdf"), "B");
    MainWindowFixture f(disk.dir(QStringLiteral("home")));
    TFormTomesifter *w = f.w();
    EditDir(w)->setText(disk(QStringLiteral("docs")));
    EDirToDel(w)->setText(shm.path());
    SpinEditSleepDel(w)->setValue(0);
    ListDocuments(w, {QStringLiteral("/big.pdf")});
    LBFiles(w)->setCurrentRow(0);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    XTools::focus(QString::number(w->winId()));
    QVERIFY(QTest::qWaitForWindowActive(w));
    LBFiles(w)->setFocus();
    QSignalSpy closed(w, &TFormTomesifter::closed);
    const int journal = ListBoxRest(w)->count();
    {
        ProgressUser user("copied", true, {}, [] { XTools::key(QStringLiteral("Escape")); });
        w->SpeedButtonDelFileClick();
        QVERIFY(user.shown());
    }
    QTest::qWait(300);  // the key's release reaches the main window
    QCOMPARE(disk.read(QStringLiteral("docs/big.pdf")), QByteArray("B"));
    QCOMPARE(QDir(shm.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(ListBoxRest(w)->count(), journal);
    QCOMPARE(LBFiles(w)->count(), 1);
    QCOMPARE(f.ui.messages, QStringList());
    QCOMPARE(closed.size(), 0);
    QVERIFY(w->isVisible());
}

TOME_XVFB_MAIN(TestBusyProgressX11)
#include "tst_busyprogress_x11.moc"
