// Pages without a text layer recognised: the pages taken, the size they are drawn at and
// the resolution the engine is told, the engine on scans made here (an ISBN line,
// Cyrillic, an empty page, noise, colour, odd widths), and the command line's ocr and
// isbn-find --ocr on image-only PDFs, DjVus and pictures.
#include "names/DocumentNames.h"
#include "ocr/OcrPages.h"
#include "ocr/Recogniser.h"
#include "tests/common/ScanFixtures.h"
#include "tests/common/TestDir.h"
#include "tests/names/DocumentFixtures.h"

#include <QTest>

using IntList = QVector<int>;

// Tests recognition from the choice of pages up to the finished command. initTestCase draws the
// scans once and writes them into m_docs, which the cli rows then read by name. The pages and
// renderSize tests check plain calculations, while recognise hands images straight to the engine
// without a document between. When the recognition data is absent, initTestCase skips and Qt Test
// runs none of the tests, the calculations included.
class TestOcr : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void pages_data();
    void pages();
    void renderSize_data();
    void renderSize();
    void recognise_data();
    void recognise();
    void cli_data();
    void cli();

private:
    // A member, not a local, because the documents written in initTestCase must still be there
    // when the cli rows run.
    TestDir m_docs;
};

namespace {
// The check digit fits: weighted from 10 down to 1, the digits sum to 143 = 13 * 11. The variants
// ending in 8 sum to 142 and must be refused.
const QString kIsbnLine = QStringLiteral("ISBN 5-02-013850-9");

// The grey page in colour: its black dark blue, its white pale yellow.
QImage tinted(const QImage &grey) {
    // Grey 0 becomes the ink colour, 255 the paper colour, and values between are mixed in
    // proportion: grey 51 gives red (20 * 204 + 250 * 51) / 255 = 66. The soft edges of the
    // letters therefore survive the colouring.
    QImage colour(grey.size(), QImage::Format_RGB32);
    const QColor ink(20, 30, 110), paper(250, 240, 190);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const int g = qGray(grey.pixel(x, y));
            colour.setPixel(x, y, qRgb((ink.red() * (255 - g) + paper.red() * g) / 255,
                                       (ink.green() * (255 - g) + paper.green() * g) / 255,
                                       (ink.blue() * (255 - g) + paper.blue() * g) / 255));
        }
    return colour;
}
}  // namespace

void TestOcr::initTestCase() {
    // A skip in initTestCase skips the whole test class, so a machine without the data reports
    // skipped tests, not failed ones.
    if (!Ocr::DataPresent(QLatin1String(Ocr::kLanguages)))
        QSKIP("no Tesseract data for rus+eng (scripts/install-deps.sh)");
    const QImage isbn = Scans::Page({QStringLiteral("Москва: Наука, 1995"), kIsbnLine}, QSizeF(4, 0.8));
    QVERIFY(Scans::Pdf(m_docs("scan.pdf"), {isbn}));
    // Djvu returns a message, empty on success, so the check is for an empty string and a failure
    // prints the reason.
    const QString made = Scans::Djvu(m_docs("scan.djvu"), {isbn}, m_docs.dir("scratch"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    QVERIFY(isbn.save(m_docs("scan.png")));
    // The same print on transparent paper: black where its pixels are clear.
    QImage clear(isbn.size(), QImage::Format_ARGB32);
    // White paper gets alpha 0 and black ink alpha 255, while the colour is black everywhere.
    // Dropping the alpha instead of laying the picture on white would leave a solid black page.
    for (int y = 0; y < isbn.height(); ++y)
        for (int x = 0; x < isbn.width(); ++x)
            clear.setPixel(x, y, qRgba(0, 0, 0, 255 - qGray(isbn.pixel(x, y))));
    QVERIFY(clear.save(m_docs("clear.png")));
    // Thirty pages, the ISBN on the last: two pages are recognised (2, then 30).
    QList<QImage> long30{Scans::Page({QStringLiteral("Title")}, QSizeF(4, 0.8))};
    // The first page, 28 null images and the ISBN page make 30. The null images give the pages
    // between no print, so the ISBN can come from the last page alone.
    for (int i = 1; i < 29; ++i)
        long30 << QImage();
    long30 << isbn;
    QVERIFY(Scans::Pdf(m_docs("long.pdf"), long30));
    QVERIFY(Scans::Pdf(m_docs("wrong.pdf"), {Scans::Page({QStringLiteral("ISBN 5-02-013850-8")})}));
    QVERIFY(Scans::Pdf(m_docs("noise.pdf"), {Scans::Page({}, QSizeF(4, 2), 12, 0.2)}));
    QVERIFY(Scans::Pdf(m_docs("empty.pdf"), {Scans::Page({})}));
    QVERIFY(Scans::HugePdf(m_docs("huge.pdf")));
    m_docs.file("bad.pdf", "%PDF-1.4\nnot really\n");
}

void TestOcr::pages_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<IntList>("pages");
    QTest::newRow("none") << 0 << IntList{};
    QTest::newRow("one") << 1 << IntList{0};
    QTest::newRow("two: the back first") << 2 << IntList{1, 0};
    // Page numbers count from 0 here. The order is second, last, fourth, last but one, third,
    // first; with five pages the fourth is also the last but one, so 3 appears once.
    QTest::newRow("five") << 5 << IntList{1, 4, 3, 2, 0};
    // After the six preferred pages come those left of 0 to 14 and of 20 to 29, without repeats: 6
    // + 11 + 8 = 25 pages, and 15 to 19 are never taken.
    IntList thirty{1, 29, 3, 28, 2, 0};
    for (int p : {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24, 25, 26, 27})
        thirty << p;
    QTest::newRow("thirty: then the first 15 and last 10") << 30 << thirty;
}

void TestOcr::pages() {
    QFETCH(int, count);
    QFETCH(IntList, pages);
    QCOMPARE(PagesToRecognise(count), pages);
}

void TestOcr::renderSize_data() {
    QTest::addColumn<QSizeF>("points");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dpi");  // the resolution the engine is told
    // A point is 1/72 inch: 595 * 300 / 72 = 2479.2 and 842 * 300 / 72 = 3508.3, both rounded to
    // whole pixels.
    QTest::newRow("A4 at 300 dpi") << QSizeF(595, 842) << QSize(2479, 3508) << 300;
    QTest::newRow("a strip") << QSizeF(288, 43.2) << QSize(1200, 180) << 300;
    // 14,400 points a side would be 3.6 gigapixels: the same shape at 40 megapixels.
    QTest::newRow("the largest PDF page") << QSizeF(14400, 14400) << QSize(6324, 6324) << 32;
    // A page without a size still gets one pixel, so there is a valid image to draw on, and the
    // usual 300 dpi, as nothing can be divided by a width of 0.
    QTest::newRow("no size") << QSizeF(0, 0) << QSize(1, 1) << 300;
}

void TestOcr::renderSize() {
    QFETCH(QSizeF, points);
    QFETCH(QSize, pixels);
    QFETCH(int, dpi);
    QCOMPARE(Ocr::RenderSize(points), pixels);
    // The product is taken in 64 bits because two large sides can overflow an int.
    QVERIFY(qint64(pixels.width()) * pixels.height() <= Ocr::kMaxPixels);
    QCOMPARE(Ocr::EngineDpi(points, pixels), dpi);
    // A picture's page source gives its pixels as points: it is drawn at its own size,
    // and taken for a scan at 300 dpi.
    const double picture = Ocr::DpiFor(QStringLiteral("scan.png"));
    const QSizeF picturePixels = points * Ocr::kDpi / 72;
    const QSize drawn = Ocr::RenderSize(picturePixels, picture);
    // The limit on pixels holds for pictures too: the row of 14,400 points becomes a picture of
    // 60,000 pixels a side, is drawn at 6324, and the engine is told 6324 / 200 inches = 32 dpi.
    QCOMPARE(drawn, Ocr::RenderSize(points, Ocr::DpiFor(QStringLiteral("scan.djvu"))));
    QCOMPARE(Ocr::EngineDpi(picturePixels, drawn, picture), dpi);
}

void TestOcr::recognise_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QString>("isbn");  // the ISBN found in the text, empty for none
    QTest::addColumn<QString>("words");  // words the text holds
    QTest::newRow("an ISBN line") << Scans::Page({kIsbnLine}) << "9785020138506" << "ISBN";
    QTest::newRow("Cyrillic") << Scans::Page({QStringLiteral("Издательство «Наука»")}) << "" << "Издательство";
    QTest::newRow("small print, 8 pt")
        << Scans::Page({QStringLiteral("Редактор И. Петров"), kIsbnLine}, QSizeF(3, 0.6), 8) << "9785020138506" << "";
    QTest::newRow("a wrong check digit") << Scans::Page({QStringLiteral("ISBN 5-02-013850-8")}) << "" << "ISBN";
    // An empty text column checks nothing, as the empty string is part of any text. This row and
    // the pure noise one therefore demand only that no ISBN is found, not that no characters are.
    QTest::newRow("empty") << Scans::Page({}) << "" << "";
    QTest::newRow("noise") << Scans::Page({}, QSizeF(4, 2), 12, 0.2) << "" << "";
    QTest::newRow("noise over the line") << Scans::Page({kIsbnLine}, QSizeF(4, 0.6), 12, 0.01) << "9785020138506" << "";
    // The page handed to the engine pixel by pixel: rows that end inside a word of four
    // pixels, colour turned grey, other formats.
    QTest::newRow("grey, an odd width") << Scans::Page({kIsbnLine}, QSizeF(3.01, 0.6)) << "9785020138506" << "ISBN";
    QTest::newRow("blue ink on yellow paper") << tinted(Scans::Page({kIsbnLine}, QSizeF(3.01, 0.6))) << "9785020138506"
                                              << "ISBN";
    QTest::newRow("one bit a pixel") << Scans::Page({kIsbnLine}).convertToFormat(QImage::Format_Mono) << "9785020138506"
                                     << "ISBN";
}

void TestOcr::recognise() {
    QFETCH(QImage, image);
    QFETCH(QString, isbn);
    QFETCH(QString, words);
    // Static, so the engine is set up once, on the first row, and shared by the later ones. A row
    // must therefore not depend on what the engine read before.
    static Recogniser recogniser;
    QVERIFY2(recogniser.Ready(), qPrintable(recogniser.Error()));
    const QString text = recogniser.Recognise(image, 20000);
    const QVector<IsbnInText> found = FindIsbnsInText(text);
    // Only the first ISBN is compared; an empty expected value stands for finding none.
    QCOMPARE(found.isEmpty() ? QString() : found.first().isbn13, isbn);
    QVERIFY2(text.contains(words), qPrintable(text));
}

void TestOcr::cli_data() {
    QTest::addColumn<QStringList>("args");  // "@" stands for the documents' folder
    QTest::addColumn<QString>("out");       // a part of standard output
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");  // a part of standard error
    // The line isbn-find prints, separated by tabs: the ISBN in 13 digits, the page it was
    // recognised on, counted from 1, and the ISBN as printed. In these rows exit code 0 means
    // something was found, 1 nothing found, and 2 wrong usage or an unreadable document.
    const QString found = "9785020138506\tocr:1\t5-02-013850-9\n";
    QTest::newRow("ocr: image-only PDF") << QStringList{"ocr", "@scan.pdf", "1"} << kIsbnLine << 0 << "";
    QTest::newRow("ocr: DjVu without text") << QStringList{"ocr", "@scan.djvu", "1", "--lang", "eng"} << kIsbnLine << 0 << "";
    QTest::newRow("ocr: Cyrillic") << QStringList{"ocr", "@scan.djvu", "1"} << "Москва" << 0 << "";
    QTest::newRow("ocr: a picture") << QStringList{"ocr", "@scan.png", "1"} << "Москва" << 0 << "";
    QTest::newRow("ocr: a picture on transparent paper") << QStringList{"ocr", "@clear.png", "1"} << kIsbnLine << 0 << "";
    QTest::newRow("ocr: a picture's second page") << QStringList{"ocr", "@scan.png", "2"} << "" << 2
                                                  << "pages 1 to 1, not 2";
    QTest::newRow("ocr: empty page") << QStringList{"ocr", "@empty.pdf", "1"} << "" << 1 << "";
    QTest::newRow("ocr: page past the last") << QStringList{"ocr", "@scan.pdf", "2"} << "" << 2 << "pages 1 to 1, not 2";
    QTest::newRow("ocr: no such language") << QStringList{"ocr", "@scan.pdf", "1", "--lang", "xx"} << "" << 2
                                           << "no recognition data for xx";
    QTest::newRow("ocr: damaged PDF") << QStringList{"ocr", "@bad.pdf", "1"} << "" << 2 << "cannot read";
    QTest::newRow("ocr: no page") << QStringList{"ocr", "@scan.pdf"} << "" << 2 << "usage: tomesifter-cli ocr";
    // The PDF holds only an image, so without --ocr there is no text to search. This shows that
    // the rows below succeed through recognition.
    QTest::newRow("isbn-find without --ocr") << QStringList{"isbn-find", "@scan.pdf"} << "" << 1 << "";
    QTest::newRow("isbn-find: PDF") << QStringList{"isbn-find", "@scan.pdf", "--ocr"} << found << 0 << "";
    QTest::newRow("isbn-find: DjVu") << QStringList{"isbn-find", "--ocr", "@scan.djvu"} << found << 0 << "";
    QTest::newRow("isbn-find: the last of 30 pages")
        << QStringList{"isbn-find", "--ocr", "@long.pdf"} << QString(found).replace("ocr:1", "ocr:30") << 0 << "";
    QTest::newRow("isbn-find: a wrong check digit") << QStringList{"isbn-find", "--ocr", "@wrong.pdf"} << "" << 1 << "";
    QTest::newRow("isbn-find: noise") << QStringList{"isbn-find", "--ocr", "@noise.pdf"} << "" << 1 << "";
    QTest::newRow("isbn-find: a page of 20,000 pixels a side")
        << QStringList{"isbn-find", "--ocr", "@huge.pdf"} << "" << 1 << "";
    QTest::newRow("isbn-find: damaged PDF") << QStringList{"isbn-find", "--ocr", "@bad.pdf"} << "" << 2 << "cannot read";
    QTest::newRow("isbn-find: --ocr twice") << QStringList{"isbn-find", "--ocr", "--ocr", "@scan.pdf"} << "" << 2
                                            << "usage: tomesifter-cli isbn-find";
}

void TestOcr::cli() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, code);
    QFETCH(QString, err);
    args = InDocs(args, m_docs);
    const CliRun p = RunCli(args, 120000);
    // An empty expectation has to mean no output at all; a search for the empty string would
    // succeed on whatever was printed. Standard error is treated the same way below.
    QVERIFY2(out.isEmpty() ? p.out.isEmpty() : p.out.contains(out), qPrintable(p.out + p.err));
    // The output of isbn-find is known in full, so it must match to the last character. For ocr a
    // part is enough, since the rest of the recognised text may vary.
    if (args.first() == QLatin1String("isbn-find"))
        QCOMPARE(p.out, out);
    QCOMPARE(p.code, code);
    QVERIFY2(err.isEmpty() ? p.err.isEmpty() : p.err.contains(err), qPrintable(p.err));
}

// Qt needs a GUI application to draw text with fonts, which the GUI-less test main does not
// provide.
QTEST_MAIN(TestOcr)
#include "tst_ocr.moc"
