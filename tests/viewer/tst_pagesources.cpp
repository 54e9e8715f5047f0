// The page sources behind the viewer, each format opened and rendered, broken files
// refused; and the command line that renders one page through them.
#include "tests/common/TestDir.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/PageSource.h"
#include "viewer/PngFile.h"

#include <QImageReader>
#include <QProcess>
#include <QTest>

using namespace ViewerFixtures;

// Builds sample documents once in a temporary folder, then opens, renders and refuses them in
// process and through the command line tool. The fixtures are shared by the tests and only read
// afterwards, so a new test can rely on them but must not alter them. The in-process render is
// also the yardstick for the tool: the PNG it writes must match it pixel for pixel. The PNG writer
// is tested apart from the documents, on pictures made in memory and read back. Page numbers count
// from 0 in the page sources and from 1 on the command line.
class TestPageSources : public QObject {
    Q_OBJECT
    TestDir m_dir;

private Q_SLOTS:
    // A failed check here stops the whole run, since Qt Test runs no test function after
    // initTestCase fails. The DjVu makers return an error text, empty on success, which becomes
    // the failure message.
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
        // The literal is in two pieces because a hex escape takes every hex digit after it:
        // joined, \x10D would be read as one escape.
        m_dir.file("broken.djvu", "AT&TFORM\0\0\0\x10" "DJVUINFOgarbage");
        // Needs two.djvu written above. The start of the file is genuine, so the damage shows only
        // in what is missing after the first 300 bytes.
        m_dir.file("cut.djvu", m_dir.read("two.djvu").left(300));
        // The second page's INFO chunk renamed: the document opens, that page does not decode.
        QByteArray badPage = m_dir.read("two.djvu");
        // The inner search finds the first page's mark and the outer one starts 8 bytes on, just
        // past it, so the hit is the second page's. If either is absent the result is -1 and the
        // check below fails.
        const qsizetype second = badPage.indexOf("DJVUINFO", badPage.indexOf("DJVUINFO") + 8);
        QVERIFY(second > 0);
        // Skips the 4 letters of DJVU to reach INFO. The new name is as long as the old, so no
        // later byte moves and the offsets and sizes stored in the file still hold.
        badPage.replace(second + 4, 4, "XXXX");
        m_dir.file("badpage.djvu", badPage);
        m_dir.file("book.doc", "\xD0\xCF\x11\xE0 a word processor's file");
        m_dir.file("pdf-named.djvu", m_dir.read("three.pdf"));  // content wins over the name
    }

    void opens_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");
        // A ratio holds whether a source gives its page size in points or in pixels.
        QTest::addColumn<double>("ratio");  // height / width of page 1
        QTest::newRow("pdf") << "three.pdf" << 3 << 842.0 / 595.0;
        QTest::newRow("pdf letter") << "letter.pdf" << 1 << 792.0 / 612.0;
        QTest::newRow("djvu") << "two.djvu" << 2 << 800.0 / 600.0;
        QTest::newRow("djvu black and white") << "mono.djvu" << 1 << 800.0 / 600.0;
        QTest::newRow("image") << "pic.png" << 1 << 200.0 / 300.0;
        QTest::newRow("placeholder text") << "Temp_wait.txt" << 1 << 842.0 / 595.0;
        QTest::newRow("pdf named djvu") << "pdf-named.djvu" << 3 << 842.0 / 595.0;
    }
    // Renders the last page at a size worked out from the first, which works because the pages
    // within a fixture are the same size. For an A4 page 400 wide the height is 400 * 842 / 595,
    // about 566.
    void opens() {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(double, ratio);
        OpenedSource o = OpenPageSource(m_dir(file));
        QVERIFY(o.source);
        QCOMPARE(o.failure, OpenFailure::None);
        QCOMPARE(o.source->PageCount(), pages);
        const QSizeF s = o.source->PageSize(0);
        QVERIFY2(qAbs(s.height() / s.width() - ratio) < 0.01, qPrintable(QString::number(s.height() / s.width())));
        const QSize size = PageSizeForWidth(s, 400);
        const QImage img = o.source->Render(pages - 1, size);
        QCOMPARE(img.size(), size);
        // One line of text marks far less of the sheet than the other fixtures do, hence the lower
        // threshold.
        QVERIFY(NotBlank(img, file.endsWith(".txt") ? 0.0005 : 0.02));
        // Goes by the row's name, not the file's, so "pdf named djvu" is checked too. Renaming a
        // row can silently drop these checks.
        if (QByteArray(QTest::currentDataTag()).startsWith("pdf")) {
            // The paper comes out white rather than clear, the dark band in its own colour.
            QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
            // The middle of the band, 18 % down the page: at 400 x 566 that is the pixel (200,
            // 101). The three channel differences together may reach 8, which leaves room for
            // rounding in the renderer.
            const QRgb band = img.pixel(img.width() / 2, img.height() * 18 / 100);
            QVERIFY2(qAbs(qRed(band) - 20) + qAbs(qGreen(band) - 40) + qAbs(qBlue(band) - 120) < 9,
                     qPrintable(QColor(band).name()));
        }
        // The source object outlives Close; a render asked of it afterwards gives a null image.
        o.source->Close();
        QVERIFY(o.source->Render(0, size).isNull());
    }

    // A page that cannot be decoded is no blank page: it says it is damaged, in the
    // words a damaged file gets; the pages around it are drawn as ever.
    void damagedPage() {
        OpenedSource o = OpenPageSource(m_dir("badpage.djvu"));
        QVERIFY(o.source);
        QCOMPARE(o.source->PageCount(), 2);
        // The damaged page still has to report a usable size, as the notice is drawn at the size
        // the page would have had.
        const QSize size = PageSizeForWidth(o.source->PageSize(1), 400);
        // The source itself only returns a null image; the notice comes from RenderPageOrNotice.
        QVERIFY(o.source->Render(1, size).isNull());
        const QImage notice = RenderPageOrNotice(*o.source, 1, size);
        QCOMPARE(notice.size(), size);
        QVERIFY(NotBlank(notice, 0.001));
        QCOMPARE(notice.pixel(0, 0), qRgb(255, 255, 255));
        QVERIFY(NotBlank(RenderPageOrNotice(*o.source, 0, PageSizeForWidth(o.source->PageSize(0), 400))));
    }

    void refuses_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<OpenFailure>("failure");
        QTest::newRow("damaged pdf") << "broken.pdf" << OpenFailure::Damaged;
        QTest::newRow("damaged djvu") << "broken.djvu" << OpenFailure::Damaged;
        QTest::newRow("cut djvu") << "cut.djvu" << OpenFailure::Damaged;
        QTest::newRow("no page source") << "book.doc" << OpenFailure::Unsupported;
        // No fixture has this name. A missing file must be told apart from a damaged one even
        // though its suffix is known.
        QTest::newRow("missing") << "none.pdf" << OpenFailure::Missing;
    }
    // On refusal there is no source, the failure gives the reason, and that reason has a text to
    // show.
    void refuses() {
        QFETCH(QString, file);
        QFETCH(OpenFailure, failure);
        OpenedSource o = OpenPageSource(m_dir(file));
        QVERIFY(!o.source);
        QCOMPARE(o.failure, failure);
        QVERIFY(!OpenFailureText(failure).isEmpty());
    }

    // The arguments are the document, the page and the output, then options. commandLine() turns
    // the first and third into full paths by position, so they must stay in those places. Exit
    // code 1 stands for a job that failed, 2 for arguments that make no sense.
    void commandLine_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // An invalid QSize() marks a row that must fail; only then is the message looked for.
        QTest::addColumn<QSize>("size");  // of the PNG written
        QTest::addColumn<QString>("message");
        // Without --width the picture is 1000 wide: 1000 * 842 / 595 = 1415.1, so 1415 high.
        QTest::newRow("pdf page 2") << QStringList{"three.pdf", "2", "out.png"} << 0
                                    << QSize(1000, 1415) << "";
        QTest::newRow("djvu, width") << QStringList{"two.djvu", "1", "out.png", "--width", "300"}
                                     << 0 << QSize(300, 400) << "";
        QTest::newRow("page 0") << QStringList{"three.pdf", "0", "out.png"} << 1 << QSize()
                                << "out of range";
        QTest::newRow("page past the end") << QStringList{"two.djvu", "3", "out.png"} << 1
                                           << QSize() << "pages 1 to 2";
        QTest::newRow("djvu black and white") << QStringList{"mono.djvu", "1", "out.png", "--width", "333"}
                                              << 0 << QSize(333, 444) << "";
        QTest::newRow("pdf named djvu") << QStringList{"pdf-named.djvu", "3", "out.png", "--width", "200"}
                                        << 0 << QSize(200, 283) << "";
        // 300 * 842 / 595 = 424.5, rounded up to 425.
        QTest::newRow("placeholder text") << QStringList{"Temp_wait.txt", "1", "out.png", "--width", "300"}
                                          << 0 << QSize(300, 425) << "";
        QTest::newRow("damaged") << QStringList{"broken.pdf", "1", "out.png"} << 1 << QSize()
                                 << "cannot open";
        QTest::newRow("damaged djvu") << QStringList{"broken.djvu", "1", "out.png"} << 1 << QSize()
                                      << "cannot open";
        QTest::newRow("djvu cut short") << QStringList{"cut.djvu", "1", "out.png"} << 1 << QSize()
                                        << "cannot open";
        QTest::newRow("no page source") << QStringList{"book.doc", "1", "out.png"} << 1 << QSize()
                                        << "cannot open";
        QTest::newRow("unwritable output") << QStringList{"two.djvu", "1", "no/such/folder/out.png"} << 1
                                           << QSize() << "cannot write";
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
        // The rows share one output name. A picture left by the row before would otherwise break
        // the check that a failed run writes nothing, or pass for this run's own.
        QFile::remove(m_dir("out.png"));
        for (int i : {0, 2})
            args[i] = m_dir(args[i]);
        QProcess p;
        // The path of the tool comes from the environment. If it is unset the process cannot start
        // and the wait below fails.
        p.start(qEnvironmentVariable("TOMESIFTER_CLI"), QStringList{"render"} + args);
        QVERIFY(p.waitForFinished(60000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QCOMPARE(p.exitCode(), exitCode);
        if (size.isValid()) {
            const QImage png(m_dir("out.png"));
            QCOMPARE(png.size(), size);
            QVERIFY(NotBlank(png, args[0].endsWith(".txt") ? 0.0005 : 0.02));
            // Whichever renderer the tool loads, the picture is the one the viewer shows.
            OpenedSource o = OpenPageSource(args[0]);
            QVERIFY(o.source);
            const QImage shown = o.source->Render(args[1].toInt() - 1, size);
            // The PNG may be stored as grey or as RGB, so both sides are brought to one format
            // before the pixels are compared.
            QCOMPARE(png.convertToFormat(QImage::Format_RGB32), shown.convertToFormat(QImage::Format_RGB32));
        } else {
            QVERIFY2(err.contains(message), qPrintable(err));
            QVERIFY(!m_dir.exists("out.png"));
        }
    }

    // Rows written by the tool's own PNG writer, read back by Qt's (libpng, which checks
    // every chunk's CRC): same pixels, and grey when there is no colour.
    void pngWriter_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<bool>("grey");  // written as a grey PNG
        QImage odd(7, 5, QImage::Format_Grayscale8);  // rows padded to 8 bytes
        // The largest value, 6 * 40 + 4 * 7 = 268, wraps to 12 in a byte; the rows need only
        // differ from one another.
        for (int y = 0; y < odd.height(); ++y)
            for (int x = 0; x < odd.width(); ++x)
                odd.scanLine(y)[x] = uchar(x * 40 + y * 7);
        QTest::newRow("grey, padded rows") << odd << true;
        QTest::newRow("colour") << TestPicture(31, 17, 2).convertToFormat(QImage::Format_RGB888) << false;
        QTest::newRow("colourless RGB") << odd.convertToFormat(QImage::Format_RGB888) << true;
        // Large enough to be packed in two halves: the halves must join into one stream.
        QTest::newRow("large, colour") << TestPicture(400, 300, 4).convertToFormat(QImage::Format_RGB888) << false;
        // 701 pixels are padded to 704 bytes a row, so the large pictures test the row stride as
        // well.
        QImage page(701, 420, QImage::Format_Grayscale8);
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                page.scanLine(y)[x] = uchar((x / 7 + y / 5) % 3 == 0 ? 30 : 255 - (x * y) % 11);
        QTest::newRow("large, grey") << page << true;
        QTest::newRow("large, colourless RGB") << page.convertToFormat(QImage::Format_RGB888) << true;
        // Blue differs from red and green by 1, the least colour there can be; writing this as
        // grey would lose it.
        QImage one(1, 1, QImage::Format_RGB888);
        one.fill(QColor(10, 10, 11));
        QTest::newRow("one coloured pixel") << one << false;
    }
    void pngWriter() {
        QFETCH(QImage, picture);
        QFETCH(bool, grey);
        const int channels = picture.format() == QImage::Format_Grayscale8 ? 1 : 3;
        // From rows anywhere, and from rows already laid out as the file holds them.
        QString error;
        QVERIFY(WritePng(m_dir("w.png"), picture.constBits(), picture.width(), picture.height(),
                         picture.bytesPerLine(), channels, &error));
        // A PNG row holds one filter byte before its pixels and no padding: 7 grey pixels take 8
        // bytes, 31 coloured ones 94.
        const qsizetype rawRow = qsizetype(picture.width()) * channels + 1;
        // 0x7f is no valid PNG filter type. The loop below leaves it in front of every row, so the
        // file reads back only if WritePngRows sets those bytes itself.
        QByteArray raw(rawRow * picture.height(), '\x7f');
        for (int y = 0; y < picture.height(); ++y)
            memcpy(raw.data() + y * rawRow + 1, picture.constScanLine(y), size_t(rawRow - 1));
        QVERIFY(WritePngRows(m_dir("r.png"), reinterpret_cast<unsigned char *>(raw.data()),
                             picture.width(), picture.height(), channels, &error));
        for (const char *file : {"w.png", "r.png"}) {
            QImageReader reader(m_dir(file), "png");
            const QImage back = reader.read();
            QVERIFY2(!back.isNull(), qPrintable(QString(file) + ": " + reader.errorString()));
            // Qt reads an 8-bit grey PNG as Grayscale8, so the format of the image read back tells
            // how the file was written. An RGB picture without colour must come back grey too.
            QCOMPARE(back.format() == QImage::Format_Grayscale8, grey);
            QCOMPARE(back.convertToFormat(QImage::Format_RGB32), picture.convertToFormat(QImage::Format_RGB32));
        }
    }
};

QTEST_MAIN(TestPageSources)
#include "tst_pagesources.moc"
