// The page sources behind the viewer, each format opened and rendered, broken files
// refused; and the command line that renders one page through them.
#include "tests/common/TestDir.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/PageSource.h"

#include <QImageReader>
#include <QProcess>
#include <QTest>

using namespace ViewerFixtures;

class TestPageSources : public QObject {
    Q_OBJECT
    TestDir m_dir;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(MakePdf(m_dir("three.pdf"), 3));
        QVERIFY(MakePdf(m_dir("letter.pdf"), 1, QPageSize(QPageSize::Letter)));
        const QString djvu = MakeDjvu(m_dir("two.djvu"), 2, m_dir.dir("scratch"));
        QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
        const QString mono = MakeBitonalDjvu(m_dir("mono.djvu"), m_dir("scratch"));
        QVERIFY2(mono.isEmpty(), qPrintable(mono));
        QVERIFY(TestPicture(300, 200, 1).save(m_dir("pic.png")));
        m_dir.file("Temp_wait.txt", "Файл освобождается, подождите...\r\n");
        m_dir.file("broken.pdf", "%PDF-1.4\nthis is no pdf at all\n");
        m_dir.file("broken.djvu", "AT&TFORM\0\0\0\x10" "DJVUINFOgarbage");
        m_dir.file("cut.djvu", m_dir.read("two.djvu").left(300));
        m_dir.file("book.epub", "PK\x03\x04 something zipped");
        m_dir.file("pdf-named.djvu", m_dir.read("three.pdf"));  // content wins over the name
    }

    void opens_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        QTest::addColumn<double>("ratio");  // height / width of page 1
        QTest::newRow("pdf") << "three.pdf" << 3 << 842.0 / 595.0;
        QTest::newRow("pdf letter") << "letter.pdf" << 1 << 792.0 / 612.0;
        QTest::newRow("djvu") << "two.djvu" << 2 << 800.0 / 600.0;
        QTest::newRow("djvu black and white") << "mono.djvu" << 1 << 800.0 / 600.0;
        QTest::newRow("image") << "pic.png" << 1 << 200.0 / 300.0;
        QTest::newRow("placeholder text") << "Temp_wait.txt" << 1 << 842.0 / 595.0;
        QTest::newRow("pdf named djvu") << "pdf-named.djvu" << 3 << 842.0 / 595.0;
    }
    void opens() {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(double, ratio);
        OpenedSource o = OpenPageSource(m_dir(file));
        QVERIFY(o.source);
        QCOMPARE(o.failure, OpenFailure::None);
        QCOMPARE(o.source->pageCount(), pages);
        const QSizeF s = o.source->pageSize(0);
        QVERIFY2(qAbs(s.height() / s.width() - ratio) < 0.01, qPrintable(QString::number(s.height() / s.width())));
        const QSize size = PageSizeForWidth(s, 400);
        const QImage img = o.source->render(pages - 1, size);
        QCOMPARE(img.size(), size);
        QVERIFY(NotBlank(img, file.endsWith(".txt") ? 0.0005 : 0.02));
        if (QByteArray(QTest::currentDataTag()).startsWith("pdf")) {
            // The paper comes out white rather than clear, the dark band in its own colour.
            QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
            const QRgb band = img.pixel(img.width() / 2, img.height() * 18 / 100);
            QVERIFY2(qAbs(qRed(band) - 20) + qAbs(qGreen(band) - 40) + qAbs(qBlue(band) - 120) < 9,
                     qPrintable(QColor(band).name()));
        }
        o.source->close();
        QVERIFY(o.source->render(0, size).isNull());
    }

    void refuses_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<OpenFailure>("failure");
        QTest::newRow("damaged pdf") << "broken.pdf" << OpenFailure::Damaged;
        QTest::newRow("damaged djvu") << "broken.djvu" << OpenFailure::Damaged;
        QTest::newRow("cut djvu") << "cut.djvu" << OpenFailure::Damaged;
        QTest::newRow("no page source") << "book.epub" << OpenFailure::Unsupported;
        QTest::newRow("missing") << "none.pdf" << OpenFailure::Missing;
    }
    void refuses() {
        QFETCH(QString, file);
        QFETCH(OpenFailure, failure);
        OpenedSource o = OpenPageSource(m_dir(file));
        QVERIFY(!o.source);
        QCOMPARE(o.failure, failure);
        QVERIFY(!OpenFailureText(failure).isEmpty());
    }

    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QSize>("size");  // of the PNG written
        QTest::addColumn<QString>("message");
        QTest::newRow("pdf page 2") << QStringList{"three.pdf", "2", "out.png"} << 0
                                    << QSize(1000, 1415) << "";
        QTest::newRow("djvu, width") << QStringList{"two.djvu", "1", "out.png", "--width", "300"}
                                     << 0 << QSize(300, 400) << "";
        QTest::newRow("page 0") << QStringList{"three.pdf", "0", "out.png"} << 1 << QSize()
                                << "out of range";
        QTest::newRow("page past the end") << QStringList{"two.djvu", "3", "out.png"} << 1
                                           << QSize() << "pages 1 to 2";
        QTest::newRow("damaged") << QStringList{"broken.pdf", "1", "out.png"} << 1 << QSize()
                                 << "cannot open";
        QTest::newRow("missing") << QStringList{"none.djvu", "1", "out.png"} << 1 << QSize()
                                 << "cannot open";
        QTest::newRow("page not a number") << QStringList{"three.pdf", "x", "out.png"} << 2
                                           << QSize() << "usage:";
    }
    void commandLine() {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        QFile::remove(m_dir("out.png"));
        for (int i : {0, 2})
            args[i] = m_dir(args[i]);
        QProcess p;
        p.start(qEnvironmentVariable("TOMESIFTER_CLI"), QStringList{"render"} + args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        if (size.isValid()) {
            const QImage png(m_dir("out.png"));
            QCOMPARE(png.size(), size);
            QVERIFY(NotBlank(png));
        } else {
            QVERIFY2(err.contains(message), qPrintable(err));
            QVERIFY(!m_dir.exists("out.png"));
        }
    }
};

QTEST_MAIN(TestPageSources)
#include "tst_pagesources.moc"
