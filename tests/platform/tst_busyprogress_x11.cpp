// The move's progress window on a real X server: a window of its own, named by its
// caption, and Escape pressed on the keyboard cancels the move.
#include "platform/BusyProgress.h"
#include "platform/MoveWithProgress.h"
#include "platform/StepSeam.h"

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

TOME_XVFB_MAIN(TestBusyProgressX11)
#include "tst_busyprogress_x11.moc"
