// The main window's placement across runs: where a remembered rectangle may go on the
// screens there are, the first start, and the round trip through window.txt beside an
// untouched ops.txt. Runs offscreen on two screens side by side.
#include "../common/MainWindowFixture.h"
#include "../common/OffscreenScreens.h"
#include "../common/TestDir.h"

#include "app/WindowPlacement.h"

#include <QApplication>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using WindowPlacement::Placement;

namespace {
const QRect kFirst(0, 0, 1280, 1024), kSecond(1280, 0, 1024, 768);
const QPoint kNone(-99999, -99999);  // "no position": the window is left where the system puts it
}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fit_data() {
        QTest::addColumn<QRect>("remembered");
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::newRow("on the first screen") << QRect(100, 80, 1050, 720) << QPoint(100, 80) << QSize(1050, 720);
        QTest::newRow("on the second screen") << QRect(1400, 50, 800, 600) << QPoint(1400, 50) << QSize(800, 600);
        QTest::newRow("across both") << QRect(1000, 100, 800, 600) << QPoint(1000, 100) << QSize(800, 600);
        QTest::newRow("right of every screen") << QRect(5000, 100, 900, 650) << kNone << QSize(900, 650);
        QTest::newRow("above every screen") << QRect(100, -2000, 900, 650) << kNone << QSize(900, 650);
        QTest::newRow("below the smaller screen") << QRect(1400, 900, 700, 500) << kNone << QSize(700, 500);
        QTest::newRow("only a corner shows") << QRect(-880, -630, 900, 650) << kNone << QSize(900, 650);
        QTest::newRow("larger than its screen") << QRect(1300, 0, 2000, 1500) << QPoint(1300, 0) << QSize(1024, 768);
        QTest::newRow("off screen and larger than the first") << QRect(9000, 0, 3000, 2000) << kNone << QSize(1280, 1024);
    }
    void fit() {
        QFETCH(QRect, remembered);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        const WindowPlacement::Fitted f = WindowPlacement::Fit(remembered, {kFirst, kSecond});
        QCOMPARE(f.position.value_or(kNone), position);
        QCOMPARE(f.size, size);
    }

    // The file as it lies in the program folder decides where the window opens.
    void restore_data() {
        QTest::addColumn<QByteArray>("file");  // empty: no file
        QTest::addColumn<QPoint>("position");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("maximised");
        const QSize first(1000, 700);
        QTest::newRow("first start") << QByteArray() << kNone << first << false;
        QTest::newRow("remembered")
            << QByteArray("FormTomesifter.Left=1400\r\nFormTomesifter.Top=60\r\nFormTomesifter.Width=900\r\n"
                          "FormTomesifter.Height=650\r\nFormTomesifter.Maximized=0\r\n")
            << QPoint(1400, 60) << QSize(900, 650) << false;
        QTest::newRow("maximised")
            << QByteArray("FormTomesifter.Left=10\r\nFormTomesifter.Top=20\r\nFormTomesifter.Width=1100\r\n"
                          "FormTomesifter.Height=750\r\nFormTomesifter.Maximized=1\r\n")
            << QPoint(10, 20) << QSize(1100, 750) << true;
        QTest::newRow("off every screen")
            << QByteArray("FormTomesifter.Left=4000\r\nFormTomesifter.Top=60\r\nFormTomesifter.Width=900\r\n"
                          "FormTomesifter.Height=650\r\n")
            << kNone << QSize(900, 650) << false;
        QTest::newRow("damaged")
            << QByteArray("FormTomesifter.Left=x\r\nFormTomesifter.Top=60\r\nFormTomesifter.Width=-5\r\n") << kNone
            << first << false;
    }
    void restore() {
        QFETCH(QByteArray, file);
        QFETCH(QPoint, position);
        QFETCH(QSize, size);
        QFETCH(bool, maximised);
        TestDir home;
        if (!file.isEmpty())
            home.file("window.txt", file);
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QCOMPARE(WindowPlacement::FilePath(), home("window.txt"));
        QCOMPARE(WindowPlacement::Apply(w, WindowPlacement::Read(WindowPlacement::FilePath())), maximised);
        QCOMPARE(w->size(), size);
        if (position == kNone)
            QVERIFY(!w->testAttribute(Qt::WA_Moved));
        else
            QCOMPARE(w->pos(), position);
        // Every tab shows in full, with no scroll arrows.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QTabBar *tabs = PageControlAll(w)->findChild<QTabBar *>();
        QVERIFY(tabs);
        for (int i = 0; i < tabs->count(); ++i)
            QVERIFY2(tabs->rect().contains(tabs->tabRect(i)), qPrintable(tabs->tabText(i)));
        for (const QToolButton *arrow : tabs->findChildren<QToolButton *>())
            QVERIFY(!arrow->isVisible());
    }

    // Size, position and the list's width survive a run; ops.txt keeps its eleven lines.
    void roundTrip() {
        TestDir home;
        Placement written;
        {
            MainWindowFixture f(home.path());
            TFormTomesifter *w = f.w();
            const Placement none = WindowPlacement::Read(WindowPlacement::FilePath());
            QVERIFY(!none.geometry.isValid());
            WindowPlacement::Apply(w, none);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            w->move(1350, 40);
            w->resize(960, 680);
            PageControlAll(w)->setCurrentIndex(0);
            // The user drags the handle 80 pixels to the right.
            QSplitterHandle *handle = Splitter1(w)->handle(1);
            const int before = Splitter1(w)->sizes().first();
            QTest::mousePress(handle, Qt::LeftButton, {}, QPoint(2, 100));
            QTest::mouseMove(handle, QPoint(82, 100));
            QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(82, 100));
            QCOMPARE(Splitter1(w)->sizes().first(), before + 80);
            written = WindowPlacement::Capture(w, none);
            QVERIFY(WindowPlacement::Write(WindowPlacement::FilePath(), written));
            QCOMPARE(written.geometry, QRect(1350, 40, 960, 680));
            QCOMPARE(written.listWidth, before + 80);
            QVERIFY(!written.maximised);
        }  // the windows close: ops.txt is written as every run writes it
        const QList<QByteArray> ops = home.read("ops.txt").split('\n');
        QCOMPARE(ops.size(), 12);  // eleven lines, each ended by CR LF
        for (const QByteArray &line : ops)
            QVERIFY2(!line.startsWith("FormTomesifter.") && !line.startsWith("PanelFiles."), line.constData());

        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        const Placement read = WindowPlacement::Read(WindowPlacement::FilePath());
        QCOMPARE(read.geometry, written.geometry);
        QCOMPARE(read.listWidth, written.listWidth);
        QVERIFY(!WindowPlacement::Apply(w, read));
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->pos(), QPoint(1350, 40));
        QCOMPARE(w->size(), QSize(960, 680));
        PageControlAll(w)->setCurrentIndex(0);  // the View tab is laid out when first shown
        QCOMPARE(Splitter1(w)->sizes().first(), written.listWidth);
        // Hiding the list does not forget its width.
        w->SpeedButtonCFilesClick();
        QCOMPARE(WindowPlacement::Capture(w, read).listWidth, written.listWidth);
    }
};

int main(int argc, char **argv) {
    // Two screens side by side, so that a position can lie on the second one or on none.
    QTemporaryDir dir;
    if (!UseOffscreenScreens(dir, R"([
        {"name": "first", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "second", "x": 1280, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ])"))
        return 1;
    QApplication app(argc, argv);
    TestPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_placement.moc"
