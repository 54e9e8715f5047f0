// On a real X server: the View tab of the main window showing a DjVu page, taken
// from the screen and checked to hold a drawn page, not an empty viewer.
#include "tests/common/MainWindowFixture.h"
#include "tests/common/TestDir.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <cstdio>

using namespace ViewerFixtures;

class TestViewerScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void djvuPageOnScreen() {
        TestDir dir;
        dir.dir("docs");
        const QString made = MakeDjvu(dir("docs/book.djvu"), 2, dir.dir("scratch"));
        QVERIFY2(made.isEmpty(), qPrintable(made));
        MainWindowFixture fx(dir.dir("program"));
        TFormTomesifter *w = fx.w();
        EditDir(w)->setText(dir("docs"));
        EditExt(w)->setText("*.djvu");
        w->RescanDocuments();
        QCOMPARE(LBFiles(w)->count(), 1);
        w->resize(900, 700);
        w->show();
        PageControlAll(w)->setCurrentIndex(0);
        QVERIFY(QTest::qWaitForWindowExposed(w));

        LBFiles(w)->setCurrentRow(0);
        w->ShowCurrentDocument();
        QTRY_COMPARE_WITH_TIMEOUT(WBAll(w)->ReadyState(), 4, 20000);
        QTest::qWait(200);  // the pages reach the screen

        const QPoint at = WBAll(w)->mapToGlobal(QPoint(0, 0));
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x(), at.y(), WBAll(w)->width(), WBAll(w)->height())
                                .toImage();
        QVERIFY(!shot.isNull());
        QVERIFY2(NotBlank(shot, 0.05), "the viewer shows no page");
        // The picture's coloured bars, not only the grey around the page.
        int coloured = 0;
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width(); x += 4)
                if (qSaturation(shot.pixel(x, y)) > 80)
                    ++coloured;
        QVERIFY2(coloured > 100, qPrintable(QString::number(coloured)));
    }

private:
    static int qSaturation(QRgb c) { return QColor(c).hsvSaturation(); }
};

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "no X server (DISPLAY is empty): skipped\n");
        return 77;
    }
    QApplication app(argc, argv);
    TestViewerScreen t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_viewer_screen.moc"
