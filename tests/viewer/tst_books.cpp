// E-books (FictionBook, EPUB) shown as pages: the cover first, each chapter from a new
// page, the text of each page for the finders, the title, author and ISBN of the book's
// description; and the books that cannot be read, refused without a crash.
#include "BookFixtures.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/PageSource.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace BookFixtures;

// Opens e-books through the same calls for pages and for text, and holds the two against each
// other page by page. The data functions write the books into one temporary folder shared by the
// whole class, and the rows carry the file names and what is expected of them. Readable books are
// checked for cover, description and chapter breaks, and unreadable ones must be refused by both
// calls. The last test holds back the page count, looks at the book while only its cover is known,
// then releases the count and waits for the final state.
class TestBooks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void shown_data();
    void shown();
    void refused_data();
    void refused();
    void firstPageEarly_data();
    void firstPageEarly();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestBooks::shown_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QColor>("cover");  // invalid: the book has none
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("isbn");
    const QString tolstoy = QStringLiteral("Лев Николаевич Толстой"), war = QStringLiteral("Война и мир");
    const QString fb2Isbn = QStringLiteral("978-5-699-12014-7");
    // Writes the book and adds its row in one step. QVERIFY returns from the lambda only, so a
    // file that cannot be written is reported and gets no row, while the other rows are still
    // made.
    auto fb2 = [&](const char *row, const QString &name, const QByteArray &bytes, QColor cover = Qt::red) {
        QVERIFY(WriteFile(path(name), bytes));
        QTest::newRow(row) << name << QByteArray("fb2") << cover << tolstoy << war << fb2Isbn;
    };
    fb2("fb2 UTF-8", "utf8.fb2", Fb2("UTF-8"));
    fb2("fb2 windows-1251", "cp.fb2", Fb2("windows-1251"));
    // XML without a declaration counts as UTF-8 by the standard, so this row passes only if the
    // reader finds out the 1251 encoding from the bytes themselves.
    fb2("fb2 1251 without a declaration", "bare.fb2", Fb2("windows-1251", {2, 1}, QString()));
    // The quote after the encoding's name is never closed, so a strict XML parser would stop at
    // the very first line.
    fb2("fb2 1251 with a broken declaration", "broken.fb2",
        Fb2("windows-1251", {2, 1}, QStringLiteral("<?xml version=\"1.0\" encoding=\"%1?>")));
    // Only the picture's id is changed, so the description still refers to cover.png and finds
    // nothing. The invalid colour tells shown() to expect the first chapter on page 0.
    fb2("fb2 whose cover is missing", "nocover.fb2",
        Fb2("UTF-8").replace("<binary id=\"cover.png\"", "<binary id=\"other.png\""), QColor());
    QVERIFY(WriteZip(path("packed.fb2.zip"), {{"Толстой - Война и мир.fb2", Fb2("windows-1251")}}));
    QTest::newRow("fb2.zip") << "packed.fb2.zip" << QByteArray("fb2") << QColor(Qt::red) << tolstoy << war << fb2Isbn;
    // The two versions write their ISBN differently, and each is expected back as it stands in the
    // book, with its hyphens or its "urn:isbn:" prefix; tidying it up is left to the caller.
    for (int version : {2, 3}) {
        const QString name = QStringLiteral("book%1.epub").arg(version);
        QVERIFY(WriteZip(path(name), Epub(version)));
        QTest::newRow(qPrintable(QStringLiteral("epub %1").arg(version)))
            << name << QByteArray("epub") << QColor(Qt::blue) << "Лев Толстой" << "Анна Каренина"
            << (version == 3 ? "urn:isbn:9785170906307" : "978-5-17-090630-7");
    }
}

void TestBooks::shown() {
    QFETCH(QString, file);
    QFETCH(QByteArray, format);
    QFETCH(QColor, cover);
    const DocumentFormat *found = FindDocumentFormat(path(file));
    QVERIFY(found);
    QCOMPARE(QByteArray(found->name), format);
    OpenedSource opened = OpenPageSource(path(file));
    QVERIFY2(opened.source, qPrintable(opened.detail));
    PageSource &pages = *opened.source;
    QString error;
    const std::unique_ptr<DocumentText> text = OpenDocumentText(*found, path(file), &error);
    QVERIFY2(text, qPrintable(error));
    // Pages and text come from separate openings of the book, yet a page number found in one is
    // used in the other, so both must break the book at the same places.
    QCOMPARE(text->pageCount(), pages.PageCount());
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QString, isbn);
    QCOMPARE(text->author(), author);
    QCOMPARE(text->title(), title);
    QCOMPARE(text->metadataIsbns(), QStringList{isbn});

    // The cover, drawn in its own proportions; then each chapter from a page of its own.
    const int first = cover.isValid() ? 1 : 0;
    if (cover.isValid()) {
        // The cover page is 420 by 560, a ratio of 3 to 4, and 60 by 80 keeps that ratio, so the
        // middle pixel falls on the picture whatever the scale.
        QCOMPARE(pages.PageSize(0), QSizeF(420, 560));
        const QImage image = pages.Render(0, QSize(60, 80));
        QCOMPARE(image.pixelColor(30, 40), cover);
        QVERIFY(text->pageText(0).isEmpty());
    }
    QCOMPARE(pages.PageSize(first), QSizeF(420, 595));
    // -1 means that the chapter's opening paragraph has not been met yet; the loop relies on it to
    // notice a paragraph that appears on two pages.
    int chapterPages[2] = {-1, -1};
    for (int page = first; page < pages.PageCount(); ++page) {
        const QString words = text->pageText(page);
        QVERIFY2(!words.trimmed().isEmpty(), qPrintable(QString::number(page)));
        for (int c = 0; c < 2; ++c)
            if (words.contains(QStringLiteral("Глава %1, абзац 0:").arg(c + 1))) {
                QCOMPARE(chapterPages[c], -1);  // each paragraph on one page only
                chapterPages[c] = page;
                // That the page's text begins with the chapter's heading proves the break: without
                // one, the end of the chapter before would come first.
                QVERIFY2(words.trimmed().startsWith(QStringLiteral("Глава %1").arg(c + 1)), qPrintable(words));
            }
    }
    // Two pages of words and more for the first chapter, then the second.
    QVERIFY(chapterPages[0] >= first);
    QVERIFY2(chapterPages[1] >= chapterPages[0] + 2, qPrintable(QString::number(chapterPages[1])));
    QVERIFY(pages.PageCount() > chapterPages[1]);
    // Words are drawn on the page, at the width asked.
    const QImage page = pages.Render(chapterPages[1], QSize(420, 595));
    QCOMPARE(page.size(), QSize(420, 595));
    // Every second pixel is sampled both ways, 210 by 298, or 62,580 in all. The threshold of 200
    // dark ones is low enough for any font and still rules out a blank page.
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2)
            dark += qGray(page.pixel(x, y)) < 128;
    QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
}

void TestBooks::refused_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("detail");  // a part of the reason given, when one matters
    auto row = [&](const char *name, const QString &file, const QByteArray &bytes, const QString &detail = {}) {
        QVERIFY(WriteFile(path(file), bytes));
        QTest::newRow(name) << file << detail;
    };
    row("fb2 that is an entity bomb", "bomb.fb2", Fb2Bomb());
    row("fb2 that is no XML", "noxml.fb2", "<FictionBook><body><p>text</b></body>");
    // A whole archive is written and read back just to get its bytes; the row then stores the
    // first half under another name, which loses the ZIP's directory at the end.
    const QByteArray packed = [&] {
        WriteZip(path("whole.fb2.zip"), {{"book.fb2", Fb2("UTF-8", {30, 30})}});
        QFile f(path("whole.fb2.zip"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    row("fb2.zip cut short", "cut.fb2.zip", packed.left(packed.size() / 2));
    QVERIFY(WriteZip(path("empty.fb2.zip"), {{"readme.txt", "no book here"}}));
    QTest::newRow("fb2.zip without an fb2") << "empty.fb2.zip" << QString();
    QVERIFY(WriteZip(path("locked.epub"), Epub(3), "secret"));
    QTest::newRow("epub with a password") << "locked.epub" << QStringLiteral("Архив защищён паролем.");
    // Entry 1 of the fixture's list is the container and entry 2, used below, is the package, so
    // both steps depend on the order in which Epub() lists its files.
    Files noContainer = Epub(2);
    noContainer.removeAt(1);
    QVERIFY(WriteZip(path("nocontainer.epub"), noContainer));
    QTest::newRow("epub without its container") << "nocontainer.epub" << QString();
    Files bomb = Epub(2);
    // The root element is renamed to "package", so the entities sit in a document whose root is
    // the one an EPUB package should have.
    bomb[2].second = Fb2Bomb().replace("FictionBook", "package");
    QVERIFY(WriteZip(path("bomb.epub"), bomb));
    QTest::newRow("epub whose package is an entity bomb") << "bomb.epub" << QString();
}

void TestBooks::refused() {
    QFETCH(QString, file);
    QFETCH(QString, detail);
    const OpenedSource opened = OpenPageSource(path(file));
    QVERIFY(!opened.source);
    // A locked book counts as Damaged too; it is the detail that tells the user about the
    // password.
    QCOMPARE(opened.failure, OpenFailure::Damaged);
    QVERIFY2(opened.detail.contains(detail), qPrintable(opened.detail));
    QString error;
    QVERIFY(!OpenDocumentText(*FindDocumentFormat(path(file)), path(file), &error));
}

// Opened for the viewer, a book is there at its cover, found without reading the book,
// while the rest is counted; then it has the pages it has when opened whole, or says it
// is damaged.
void TestBooks::firstPageEarly_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("readable");
    auto row = [&](const char *name, const QString &file, const QByteArray &bytes, bool readable) {
        QVERIFY(WriteFile(path(file), bytes));
        QTest::newRow(name) << file << readable;
    };
    row("fb2 UTF-8", "early.fb2", Fb2("UTF-8", {3, 2, 2}), true);
    row("fb2 windows-1251", "early-cp.fb2", Fb2("windows-1251", {3, 2, 2}), true);
    QVERIFY(WriteZip(path("early.fb2.zip"), {{"book.fb2", Fb2("UTF-8", {3, 2, 2})}}));
    QTest::newRow("fb2.zip") << "early.fb2.zip" << true;
    // The tag is spoiled after the first section, so the description and the cover can still be
    // found at the start, and the damage shows only when the body is read.
    row("fb2 damaged after its description", "early-broken.fb2",
        Fb2("UTF-8", {3, 2, 2}).replace("</section><section>", "</sectio><section>"), false);
}

void TestBooks::firstPageEarly() {
    QFETCH(QString, file);
    QFETCH(bool, readable);
    // The count to compare with is taken from a full opening beforehand. A damaged book gets 0, so
    // at the end it must have given up even the cover page it showed at first.
    const int all = readable ? WholePageCount(path(file)) : 0;
    QVERIFY(!readable || all > 5);
    // It has to exist before the book is opened: it keeps the count from running on, so the checks
    // of the one-page state do not race with it.
    CountHeld held;
    OpenedSource opened;
    {
        // Early first pages are asked for only while the book is being opened; the object is gone
        // by the time the pages are used.
        EarlyFirstPages early;
        opened = OpenPageSource(path(file));
    }
    QVERIFY2(opened.source, qPrintable(opened.detail));
    PageSource &pages = *opened.source;
    QCOMPARE(pages.PageCount(), 1);
    QVERIFY(!pages.CountFinal());
    QCOMPARE(pages.PageSize(0), QSizeF(420, 560));
    QCOMPARE(pages.Render(0, QSize(60, 80)).pixelColor(30, 40), QColor(Qt::red));
    QVERIFY(!pages.Grow());  // nothing read yet
    held.Release();
    // The count arrives only through Grow(), so it is called again at each turn of the wait until
    // the source says that its count is final.
    QVERIFY(QTest::qWaitFor([&] {
        pages.Grow();
        return pages.CountFinal();
    }));
    QString reason;
    QCOMPARE(pages.Broken(&reason), readable ? OpenFailure::None : OpenFailure::Damaged);
    QCOMPARE(pages.PageCount(), all);
    if (!readable)
        return;
    // The last page is drawn with its words.
    const QImage last = pages.Render(all - 1, QSize(210, 298));
    QVERIFY(!last.isNull());
    // The last page may hold just a few lines and is drawn at half size, so every pixel is counted
    // and 20 dark ones are enough.
    int dark = 0;
    for (int y = 0; y < last.height(); ++y)
        for (int x = 0; x < last.width(); ++x)
            dark += qGray(last.pixel(x, y)) < 128;
    QVERIFY2(dark > 20, qPrintable(QString::number(dark)));
}

QTEST_MAIN(TestBooks)
#include "tst_books.moc"
