// Progress of long work: shown only when it runs long, cancelled by the button or
// Escape, the busy cursor undone on every way out; and a move that uses it.
#include "platform/BusyProgress.h"
#include "platform/MoveWithProgress.h"
#include "platform/StepSeam.h"

#include "../common/TestDir.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

using Form = BusyProgress::Form;
Q_DECLARE_METATYPE(Form)

namespace {

// A window with a line edit that has the focus, and the progress row below it (or the
// progress window over it).
struct Host {
    QWidget window;
    QLineEdit *edit = new QLineEdit(&window);
    BusyProgress *box;

    explicit Host(Form form) {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        box = new BusyProgress(&window, form);
        if (form == Form::InWindow)
            layout->addWidget(box);
        window.show();
        window.activateWindow();
        edit->setFocus();
    }
};

// Counts the times a widget is shown.
struct ShowCounter : QObject {
    int shown = 0;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

bool busyCursor() {
    return QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::BusyCursor;
}

BusyProgress *shownProgress() {
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<BusyProgress *>(w); box && box->isVisible())
            return box;
    return nullptr;
}

QByteArray native(const QString &path) { return QFile::encodeName(path); }

QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

}  // namespace

class TestBusyProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shortWorkShowsNothing_data();
    void shortWorkShowsNothing();
    void endings_data();
    void endings();
    void bar_data();
    void bar();
    void captionInTheWindowsLabel();
    void move_data();
    void move();
};

void TestBusyProgress::shortWorkShowsNothing_data() {
    QTest::addColumn<Form>("form");
    QTest::newRow("in a window") << Form::InWindow;
    QTest::newRow("over the parent") << Form::OverParent;
}

void TestBusyProgress::shortWorkShowsNothing() {
    QFETCH(Form, form);
    Host host(form);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    ShowCounter shows;
    host.box->installEventFilter(&shows);
    host.box->start(QStringLiteral("Загрузка"));
    QTest::qWait(300);
    host.box->finish();
    QTest::qWait(BusyProgress::kShowAfterMs);
    QCOMPARE(shows.shown, 0);
    QVERIFY(!host.box->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void TestBusyProgress::endings_data() {
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("how");  // "button", "escape", "close box", "finished", "destroyed"
    QTest::addColumn<int>("cancels");
    for (Form form : {Form::InWindow, Form::OverParent}) {
        const char *in = form == Form::InWindow ? "in a window" : "over the parent";
        QTest::addRow("%s, the button", in) << form << "button" << 1;
        QTest::addRow("%s, Escape", in) << form << "escape" << 1;
        QTest::addRow("%s, finished", in) << form << "finished" << 0;
        QTest::addRow("%s, destroyed while shown", in) << form << "destroyed" << 0;
    }
    QTest::newRow("over the parent, the close box") << Form::OverParent << "close box" << 1;
}

// Shown after half a second with the busy cursor; each way of ending it asks the work
// to stop once at most, and the cursor comes back when the work has ended.
void TestBusyProgress::endings() {
    QFETCH(Form, form);
    QFETCH(QString, how);
    QFETCH(int, cancels);
    Host host(form);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    QPointer<BusyProgress> box = host.box;
    QSignalSpy canceled(box, &BusyProgress::canceled);
    QElapsedTimer since;
    since.start();
    box->start(QStringLiteral("Поиск"));
    QTRY_VERIFY(box->isVisible());
    QVERIFY(since.elapsed() >= BusyProgress::kShowAfterMs - 20);
    QVERIFY(busyCursor());
    if (form == Form::OverParent) {
        QVERIFY(box->isWindow());
        QVERIFY(QTest::qWaitForWindowActive(box));
    }
    // Escape acts wherever the focus is in the window that shows the progress.
    QWidget *keys = form == Form::InWindow ? static_cast<QWidget *>(host.edit) : box.data();

    for (int twice = 0; twice < 2; ++twice) {
        if (how == "button")
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("BusyProgressCancel")), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(keys, Qt::Key_Escape);
        else if (how == "close box")
            box->close();
    }
    QCOMPARE(canceled.count(), cancels);
    QCOMPARE(box->wasCanceled(), cancels > 0);
    // Asked to stop, the work is still running until its owner finishes it.
    QVERIFY(busyCursor());
    if (how == "destroyed")
        delete box;
    else
        box->finish();
    QVERIFY(!QApplication::overrideCursor());
    if (box) {
        QVERIFY(!box->isVisible());
        QTest::keyClick(keys, Qt::Key_Escape);  // no work: not ours
        QCOMPARE(canceled.count(), cancels);
    }
}

void TestBusyProgress::bar_data() {
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("maximum");  // 0: indeterminate
    QTest::addColumn<int>("value");
    QTest::newRow("total not known") << qint64(5) << qint64(0) << 0 << -1;
    QTest::newRow("counted") << qint64(250) << qint64(1000) << 1000 << 250;
    QTest::newRow("all done") << qint64(1000) << qint64(1000) << 1000 << 1000;
    QTest::newRow("bytes of a 6 GB file, in millionths") << (qint64(3) << 30) << (qint64(6) << 30) << 1000000 << 500000;
    QTest::newRow("more than the total") << qint64(1200) << qint64(1000) << 1000 << 1000;
}

void TestBusyProgress::bar() {
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, maximum);
    QFETCH(int, value);
    BusyProgress box(nullptr);
    box.start(QStringLiteral("x"));
    box.setProgress(done, total);
    const auto *bar = box.findChild<QProgressBar *>(QStringLiteral("BusyProgressBar"));
    QCOMPARE(bar->minimum(), 0);
    QCOMPARE(bar->maximum(), maximum);
    if (maximum)
        QCOMPARE(bar->value(), value);
    box.finish();
}

// A window that has its caption label lends it; the row's own stays hidden.
void TestBusyProgress::captionInTheWindowsLabel() {
    Host host(Form::InWindow);
    QLabel label(&host.window);
    host.box->setCaptionLabel(&label);
    host.box->start(QStringLiteral("Загрузка базы"), 0);
    QTRY_VERIFY(host.box->isVisible());
    QCOMPARE(label.text(), QStringLiteral("Загрузка базы"));
    host.box->setCaption(QStringLiteral("Загружено 1000"));
    QCOMPARE(label.text(), QStringLiteral("Загружено 1000"));
    for (const QLabel *own : host.box->findChildren<QLabel *>())
        QVERIFY(!own->isVisible());
    host.box->finish();
}

void TestBusyProgress::move_data() {
    QTest::addColumn<bool>("across");  // to /dev/shm, held at "copied" until the window shows
    QTest::addColumn<QString>("user");  // what the user does in the window: "", "escape", "button"
    QTest::addColumn<bool>("moved");
    QTest::newRow("quick: nothing shown") << false << "" << true;
    QTest::newRow("long, left to its end") << true << "" << true;
    QTest::newRow("long, cancelled with Escape") << true << "escape" << false;
    QTest::newRow("long, cancelled with the button") << true << "button" << false;
}

// The move through its window: moved as by the plain call, or cancelled with the source
// whole and nothing left at the target; the window and the cursor gone afterwards.
void TestBusyProgress::move() {
    QFETCH(bool, across);
    QFETCH(QString, user);
    QFETCH(bool, moved);
    TestDir disk;
    QTemporaryDir shm(QStringLiteral("/dev/shm/tst_busyprogress-XXXXXX"));
    QVERIFY(shm.isValid());
    const QByteArray content = QByteArray(5 << 20, 'm') + "end";
    const QString source = disk.file(QStringLiteral("in/big.pdf"), content);
    const QString outDir = across ? shm.path() : disk.dir(QStringLiteral("out"));
    const QString target = outDir + QStringLiteral("/big.pdf");

    QWidget parent;
    parent.show();
    // The copy waits, whole but unpublished, until the user has had the window.
    std::atomic<bool> release{!across};
    StepSeam::SetHook([&](const char *step, const QByteArray &) {
        if (std::strcmp(step, "copied") != 0)
            return;
        for (int i = 0; i < 1000 && !release; ++i)
            QThread::msleep(10);
    });
    bool sawWindow = false, sawBusy = false;
    QTimer userActs;
    QObject::connect(&userActs, &QTimer::timeout, [&] {
        BusyProgress *box = shownProgress();
        // Keys go to the active window: Escape waits until the window has become it.
        if (!box || sawWindow || (user == "escape" && !box->isActiveWindow()))
            return;
        sawWindow = true;
        sawBusy = busyCursor();
        if (user == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (user == "button")
            QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("BusyProgressCancel")), Qt::LeftButton);
        release = true;
    });
    userActs.start(20);
    MoveFailure failure;
    const bool result = MoveWithProgress(&parent, native(source), native(target), MoveCaption(native(source)), &failure);
    StepSeam::SetHook(nullptr);

    QCOMPARE(sawWindow, across);
    QCOMPARE(sawBusy, across);
    QVERIFY(!shownProgress());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(result, moved);
    if (moved) {
        QVERIFY(!QFile::exists(source));
        QCOMPARE(readAll(target), content);
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList{"big.pdf"});
    } else {
        QCOMPARE(failure.step, MoveFailure::Step::Cancelled);
        QCOMPARE(failure.code, ECANCELED);
        QCOMPARE(readAll(source), content);
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

QTEST_MAIN(TestBusyProgress)
#include "tst_busyprogress.moc"
