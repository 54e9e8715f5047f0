// The document viewer: ready state for each kind of file, the notice page, letting go
// of the file on Stop and on a new Navigate, the newest of quick requests winning.
#include "platform/Desktop.h"
#include "tests/common/TestDir.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageNumberField.h"
#include "viewer/PageView.h"

#include <QApplication>
#include <QLabel>
#include <QWheelEvent>
#include <QPushButton>
#include <QTest>

using namespace ViewerFixtures;

class TestViewer : public QObject {
    Q_OBJECT
    TestDir m_dir;
    Desktop::Recorder m_ui;

    // The viewer on screen, 300 x 400, with the file complete; its page area.
    PageView *showBook(DocumentViewer &v, const char *file) {
        v.resize(300, 400);
        v.show();
        if (!QTest::qWaitForWindowExposed(&v))
            return nullptr;
        v.Navigate(m_dir(file));
        if (!QTest::qWaitFor([&] { return v.ReadyState() == 4; }))
            return nullptr;
        return dynamic_cast<PageView *>(v.findChild<QWidget *>("Pages"));
    }

private Q_SLOTS:
    void initTestCase() {
        Desktop::InstallRecorder(&m_ui);
        QVERIFY(MakePdf(m_dir("three.pdf"), 3));
        QVERIFY(MakePdf(m_dir("one.pdf"), 1));
        QVERIFY(MakePdf(m_dir("forty.pdf"), 40));
        QVERIFY(MakePdf(m_dir("mixed.pdf"), 3, QPageSize(QPageSize::A4), {false, true, false}));
        const QString djvu = MakeDjvu(m_dir("two.djvu"), 2, m_dir.dir("scratch"));
        QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
        m_dir.file("Temp_wait.txt", "Файл освобождается, подождите...\r\n");
        m_dir.file("broken.pdf", "%PDF-1.4\nthis is no pdf at all\n");
        m_dir.file("book.doc", "\xD0\xCF\x11\xE0 a word processor's file");
    }
    void cleanupTestCase() { Desktop::InstallRecorder(nullptr); }

    void readyState_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");      // 0: the notice instead
        QTest::addColumn<QString>("notice");
        QTest::newRow("pdf") << "three.pdf" << 3 << "";
        QTest::newRow("djvu") << "two.djvu" << 2 << "";
        QTest::newRow("placeholder text") << "Temp_wait.txt" << 1 << "";
        QTest::newRow("damaged") << "broken.pdf" << 0 << "Файл повреждён или не читается.";
        QTest::newRow("no page source") << "book.doc" << 0 << "Файлы этого типа здесь не показываются.";
        QTest::newRow("missing") << "gone.pdf" << 0 << "Файл не найден.";
    }
    void readyState() {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(QString, notice);
        for (bool shown : {false, true}) {
            DocumentViewer v;
            v.resize(400, 600);
            if (shown) {
                v.show();
                QVERIFY(QTest::qWaitForWindowExposed(&v));
            }
            QCOMPARE(v.ReadyState(), 0);
            v.Navigate("file://" + m_dir(file));
            QCOMPARE(v.ReadyState(), 1);  // never decoded on the caller's thread
            QTRY_COMPARE(v.ReadyState(), 4);
            QCOMPARE(v.CurrentPath(), m_dir(file));
            QCOMPARE(v.PageCount(), pages);
            QCOMPARE(v.ShowsNotice(), pages == 0);
            if (pages == 0) {
                QVERIFY2(v.NoticeText().startsWith("Этот файл нельзя показать здесь.\n" + notice),
                         qPrintable(v.NoticeText()));
                QVERIFY(!v.HoldsFile());
            } else if (shown) {
                QVERIFY(NotBlank(v.grab().toImage(), file.endsWith(".txt") ? 0.0005 : 0.02));
                QCOMPARE(v.findChild<PageNumberField *>("PageCounter")->Text(),
                         QStringLiteral("Страница 1 из %1").arg(pages));
            }
        }
    }

    void noticeOffersTheUsersApplication() {
        DocumentViewer v;
        v.Navigate(m_dir("book.doc"));
        QTRY_COMPARE(v.ReadyState(), 4);
        m_ui.opened.clear();
        v.findChild<QPushButton *>("ButtonOpenExternally")->click();
        QCOMPARE(m_ui.opened, QStringList{m_dir("book.doc")});
    }

    void stopLetsGoOfTheFile() {
        DocumentViewer v;
        v.Stop();  // before anything was shown: nothing happens
        QCOMPARE(v.ReadyState(), 0);
        v.Navigate("file://" + m_dir("two.djvu"));
        QTRY_COMPARE(v.ReadyState(), 4);
        QVERIFY(v.HoldsFile());
        v.Stop();
        QTRY_COMPARE(v.ReadyState(), 4);
        QVERIFY(!v.HoldsFile());
    }

    // A long book costs only the pages in view; scrolling and zooming ask for more.
    void rendersOnlyWhatIsInView() {
        DocumentViewer v;
        PageView *pages = showBook(v, "forty.pdf");
        QVERIFY(pages);
        QTest::qWait(300);  // time enough to render far more than it should
        QVERIFY2(pages->CachedPages() <= 3, qPrintable(QString::number(pages->CachedPages())));
        // The page after the view follows once the reader stays.
        QTRY_VERIFY(pages->CachedPages() > pages->VisiblePages().size());

        QTest::keyClick(pages, Qt::Key_End);
        QCOMPARE(v.findChild<PageNumberField *>("PageCounter")->Text(), QString("Страница 40 из 40"));
        QTRY_VERIFY(pages->VisiblePagesReady());

        const int width = pages->RenderWidth();
        QWheelEvent zoomIn(QPointF(50, 50), pages->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
                           Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pages->viewport(), &zoomIn);
        QVERIFY(pages->Zoom() > 1.0);
        QVERIFY(pages->RenderWidth() > width);
        QTRY_VERIFY(pages->VisiblePagesReady());
    }

    // Pages are measured after the first is up; a landscape page then gets its shape.
    void pagesOfMixedShapes() {
        DocumentViewer v;
        PageView *pages = showBook(v, "mixed.pdf");
        QVERIFY(pages);
        QTRY_VERIFY(pages->PageHeight(1) < pages->PageHeight(0) * 3 / 4);
        QCOMPARE(pages->PageHeight(2), pages->PageHeight(0));
    }

    // Between and beside the pages the backdrop is a neutral grey, so white pages keep
    // their edges when zoomed out; the light palette's white base does not show through.
    void backdropShowsPageEdges() {
        DocumentViewer v;
        PageView *pages = showBook(v, "three.pdf");
        QVERIFY(pages);
        pages->SetZoom(0.3);  // zoomed out: pages side by side with the backdrop
        QTRY_VERIFY(pages->VisiblePagesReady());
        const QImage shot = pages->viewport()->grab().toImage();
        const int gap = pages->PageHeight(0) + 8 + 4;  // between the first page and the second
        for (const QPoint at : {QPoint(2, shot.height() / 2), QPoint(shot.width() / 2, gap), QPoint(shot.width() / 2, 2)}) {
            const QColor c = shot.pixelColor(at);
            QVERIFY2(c.red() == c.green() && c.green() == c.blue() && c.red() > 0x40 && c.red() < 0xc0,
                     qPrintable(c.name()));
        }
    }

    // Quick presses of "next": only the last document counts, and by the time it is
    // complete every earlier one is closed again.
    void newestRequestWins() {
        DocumentViewer v;
        v.resize(400, 600);
        v.show();
        QVERIFY(QTest::qWaitForWindowExposed(&v));
        QList<int> states;
        connect(&v, &DocumentViewer::readyStateChanged, this, [&](int s) { states << s; });
        for (const char *f : {"three.pdf", "two.djvu", "one.pdf", "three.pdf", "Temp_wait.txt"})
            v.Navigate("file://" + m_dir(f));
        QTRY_COMPARE(v.ReadyState(), 4);
        QCOMPARE(v.CurrentPath(), m_dir("Temp_wait.txt"));
        QCOMPARE(v.PageCount(), 1);
        QCOMPARE(states.count(4), 1);  // no earlier document reported itself complete
        QVERIFY(!v.ShowsNotice());
    }
};

QTEST_MAIN(TestViewer)
#include "tst_viewer.moc"
