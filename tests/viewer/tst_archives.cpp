// Comic books and documents packed in archives, decoded in the helper process as the
// window decodes them (where no file may be written): their pages, their text, and the
// line the viewer shows for an archive it cannot show.
#include "decoder/RemoteDecoding.h"
#include "tests/common/TestDir.h"
#include "tests/viewer/ArchiveFixtures.h"
#include "tests/viewer/BookFixtures.h"
#include "tests/viewer/TextFixtures.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/ArchiveReader.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PackedInside.h"
#include "viewer/PageBasics.h"

#include <QCryptographicHash>

#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using ArchiveFixtures::WriteArchive;
using ArchiveFixtures::Files;
using BookFixtures::Png;

// Runs packed books and comics through the decoder helper, from the opening of an archive to drawn
// pages, text, hashes and the command-line tool. The helper is started once before the tests and
// stopped after them; between the two, the tests reach it through the pages client, the readers
// client and PackedInside, and through one viewer window that they share. A DjVu and a PDF made at
// the start are kept as bytes and packed anew for the rows that need them. The data rows pair a
// kind of content with a format, and each test builds its archive from that pair before it asks
// anything.
class TestArchives : public QObject {
    Q_OBJECT
    TestDir m_dir;
    // Made on the first call of show() and kept for the rows that follow, so each row also moves
    // the window on from whatever the row before left in it, a notice or a document.
    std::unique_ptr<DocumentViewer> m_viewer;
    QByteArray m_djvu, m_pdf;

    // Shows the file and waits until it is complete.
    DocumentViewer &show(const QString &path) {
        if (!m_viewer) {
            m_viewer = std::make_unique<DocumentViewer>();
            m_viewer->resize(300, 400);
            m_viewer->show();
        }
        // Navigation returns before the document is there, so the wait runs the event loop until
        // the ready state is 4, for up to 15 seconds. Running out of time only prints a warning;
        // it is the caller's comparisons of page count and notice that fail the test.
        m_viewer->Navigate(path);
        if (!QTest::qWaitFor([&] { return m_viewer->ReadyState() == 4; }, 15000))
            qWarning("the viewer did not complete %s", qPrintable(path));
        return *m_viewer;
    }

private Q_SLOTS:
    void initTestCase() {
        // Checked before anything else, since the tests need the helper and a missing one is
        // easier to understand here than as a row of failed openings.
        QVERIFY2(!RemoteDecoding::HelperProgram().isEmpty(), "TOMESIFTER_DECODER names no helper");
        RemoteDecoding::Start();
        // MakeDjvu hands back an error text, so an empty result means success. The book has 2
        // pages, the count that the DjVu rows of packed_data expect.
        const QString made = ViewerFixtures::MakeDjvu(m_dir("book.djvu"), 2, m_dir.dir("scratch"));
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(TextFixtures::MakeTextPdf(m_dir("text.pdf")));
        m_djvu = m_dir.read("book.djvu");
        m_pdf = m_dir.read("text.pdf");
    }
    void cleanupTestCase() {
        // The viewer goes first, while the helper it decodes with is still running; stopping the
        // helper under a live window would leave the window's document without its decoder.
        m_viewer.reset();
        RemoteDecoding::Stop();
    }

    void comicPages_data();
    void comicPages();
    void packed_data();
    void packed();
    void packedText();
    void packedInside_data();
    void packedInside();
    void commandLine_data();
    void commandLine();
};

void TestArchives::comicPages_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("cbz") << "comic.cbz" << QByteArray("zip");
    QTest::newRow("cb7") << "comic.cb7" << QByteArray("7zip");
    QTest::newRow("cbr") << "comic.cbr" << QByteArray("rar");
}

// The pictures in the natural order of their names, each its own size; what is not a
// picture (a text, junk of another system's archiver, a "picture" that is none) is no page.
void TestArchives::comicPages() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    const QString path = m_dir(name);
    // The entries are stored out of order on purpose. Natural order gives P1, p2, p10, while a
    // plain comparison of characters would put p10 before p2, because '1' sorts before '2'. The
    // capital P checks that letter case does not split the sequence. Of the six entries, the text,
    // the __MACOSX file and the false picture must drop out, which leaves three pages.
    QVERIFY(WriteArchive(path, format.constData(),
                         {{"p10.png", Png(Qt::blue, QSize(30, 40))},
                          {"notes.txt", "Выпуск 1"},
                          {"p2.png", Png(Qt::green, QSize(20, 40))},
                          {"__MACOSX/._p1.png", "junk"},
                          {"broken.png", "not a picture"},
                          {"P1.png", Png(Qt::red, QSize(10, 40))}}));
    OpenedSource opened = RemoteDecoding::OpenPages(*RemoteDecoding::PagesClient(), path);
    QVERIFY2(opened.source, qPrintable(opened.detail));
    QCOMPARE(opened.source->PageCount(), 3);
    const QList<QPair<QSizeF, QRgb>> pages{
        {QSizeF(10, 40), qRgb(255, 0, 0)}, {QSizeF(20, 40), qRgb(0, 255, 0)}, {QSizeF(30, 40), qRgb(0, 0, 255)}};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(opened.source->PageSize(i), pages[i].first);
        // Each page is asked for at 20 by 40 whatever its own proportions, and the image must have
        // exactly that size: page 0, which is 10 by 40, comes back twice as wide. The pixel in the
        // middle then tells by its colour which picture was drawn.
        const QImage drawn = opened.source->Render(i, QSize(20, 40));
        QCOMPARE(drawn.size(), QSize(20, 40));
        QCOMPARE(drawn.pixel(10, 20), pages[i].second);
    }
}

void TestArchives::packed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("detail");
    // The enum values travel as plain ints, since the column is declared as int; packed() turns
    // them back into OpenFailure.
    const int none = int(OpenFailure::None), unsupported = int(OpenFailure::Unsupported),
              damaged = int(OpenFailure::Damaged);
    QTest::newRow("zip: a DjVu with its side files") << "book.zip" << QByteArray("zip") << "djvu" << 2 << none << "";
    QTest::newRow("7z: a DjVu with its side files") << "book.7z" << QByteArray("7zip") << "djvu" << 2 << none << "";
    QTest::newRow("rar: a DjVu with its side files") << "book.rar" << QByteArray("rar") << "djvu" << 2 << none << "";
    QTest::newRow("zip: a PDF") << "text.zip" << QByteArray("zip") << "pdf" << 3 << none << "";
    QTest::newRow("rar: a PDF") << "text.rar" << QByteArray("rar") << "pdf" << 3 << none << "";
    // The detail names both documents with their folders, in the order they are packed, so the
    // reader of the notice can see why neither was chosen.
    QTest::newRow("two documents") << "two.zip" << QByteArray("zip") << "two" << 0 << unsupported
                                   << "Книга/book.djvu, text.pdf";
    QTest::newRow("no document") << "none.zip" << QByteArray("zip") << "none" << 0 << unsupported << "";
    QTest::newRow("bomb") << "bomb.zip" << QByteArray("zip") << "bomb" << 0 << damaged
                          << ArchiveReader::FailureText(ArchiveReader::Failure::TooLarge);
    QTest::newRow("damaged") << "damaged.zip" << QByteArray("zip") << "damaged" << 0 << damaged << "";
    QTest::newRow("rar: damaged") << "damaged.rar" << QByteArray("rar") << "damaged" << 0 << damaged << "";
    QTest::newRow("password") << "secret.zip" << QByteArray("zip") << "password" << 0
                              << int(OpenFailure::Password) << "";
    // The same locked content under a comic's extension: the password must be reported there too,
    // and not turned into a comic without pages.
    QTest::newRow("comic with a password") << "secret.cbz" << QByteArray("zip") << "password" << 0
                                           << int(OpenFailure::Password) << "";
    QTest::newRow("rar: password") << "secret.rar" << QByteArray("rar") << "password" << 0
                                   << int(OpenFailure::Password) << "";
    QTest::newRow("cbr with a password") << "secret.cbr" << QByteArray("rar") << "password" << 0
                                         << int(OpenFailure::Password) << "";
    QTest::newRow("7z whose headers are encrypted") << "hidden.7z" << QByteArray("7zip") << "hidden headers" << 0
                                                    << int(OpenFailure::Password) << "";
}

// An archive holding one document shows its pages (its side files and a text beside it
// are no second document); any other shows the failure's line and its detail.
void TestArchives::packed() {
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QFETCH(QString, kind);
    QFETCH(int, pages);
    QFETCH(int, failure);
    QFETCH(QString, detail);
    const QString path = m_dir(name);
    // Rows that need less than the whole set pick entries by index: 0 is the document, 1 its
    // NameBook file and 3 the unrelated readme. Changing the order here changes what the "two",
    // "none" and "password" rows pack.
    const Files book{{"Книга/book.djvu", m_djvu},
                     {"Книга/book.djvu.NameBook", "Пушкин А. С. - Стихи\r\n"},
                     {"Книга/book.djvu.txt", "ISBN 5-02-013850-9"},
                     {"readme.txt", "Скачано из сети"}};
    // The chain writes the archive for the row's kind. In the password branch the writing is part
    // of the condition, so on success the condition is false, the chain runs on without a match,
    // and the archive is ready; the row is skipped only when writing fails.
    if (kind == "djvu")
        QVERIFY(WriteArchive(path, format.constData(), book));
    else if (kind == "pdf")
        QVERIFY(WriteArchive(path, format.constData(), {{"text.pdf", m_pdf}}));
    else if (kind == "two")
        QVERIFY(WriteArchive(path, format.constData(), {book[0], {"text.pdf", m_pdf}}));
    else if (kind == "none")
        QVERIFY(WriteArchive(path, format.constData(), {book[1], book[3], {"cover.png", Png(Qt::red, QSize(5, 5))}}));
    else if (kind == "bomb")
        QVERIFY(WriteArchive(path, format.constData(), {{"book.pdf", QByteArray(8 << 20, '\0')}}));
    else if (kind == "password" && !WriteArchive(path, format.constData(), {{"p1.png", Png(Qt::red, QSize(5, 5))}, book[0]}, "secret"))
        QSKIP("this libarchive writes no encrypted ZIP");
    else if (kind == "hidden headers") {
        // libarchive writes no encrypted 7z: 7-Zip's own tool does, names and all.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("7z"));
        if (tool.isEmpty())
            QSKIP("no 7z here (Debian package p7zip-full)");
        // The switch -mhe=on encrypts the headers too, so not even the names can be listed without
        // the password. This differs from the other password rows, whose archives come from
        // libarchive. The tool must end with exit code 0, or there would be no proper archive to
        // test.
        QCOMPARE(QProcess::execute(tool, {"a", "-bso0", "-psecret", "-mhe=on", path, m_dir("book.djvu")}), 0);
    }
    if (kind == "damaged") {
        QVERIFY(WriteArchive(path, format.constData(), book));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // The archive is written whole and then cut to half its length, so its start still looks
        // like the format while the rest is gone.
        QVERIFY(f.resize(f.size() / 2));
    }
    const QString expected = OpenFailureText(OpenFailure(failure));
    DocumentViewer &viewer = show(path);
    QCOMPARE(viewer.PageCount(), pages);
    // Pages and notice exclude each other: the notice is up exactly when the row expects no pages.
    QCOMPARE(viewer.ShowsNotice(), pages == 0);
    if (pages == 0) {
        QVERIFY2(viewer.NoticeText().contains(expected), qPrintable(viewer.NoticeText()));
        QVERIFY2(viewer.NoticeText().contains(detail), qPrintable(viewer.NoticeText()));
        return;
    }
    // Opened a second time, straight through the pages client, because the viewer's page count
    // alone does not prove that a page can be drawn. Index 1 is within range for both kinds, with
    // 2 pages in the DjVu and 3 in the PDF.
    OpenedSource opened = RemoteDecoding::OpenPages(*RemoteDecoding::PagesClient(), path);
    QVERIFY2(opened.source, qPrintable(opened.detail));
    // The second page: a picture in both.
    QVERIFY(ViewerFixtures::NotBlank(opened.source->Render(1, QSize(150, 200))));
}

// A packed document's text and information are its own, for the finder and the panel.
void TestArchives::packedText() {
    const QString path = m_dir("text.zip");
    QVERIFY(WriteArchive(path, "zip", {{"readme.txt", "x"}, {"text.pdf", m_pdf}}));
    // The format is looked up from the archive's path and then passed to the helper, so the
    // archive itself must resolve to a format that can give text.
    const DocumentFormat *format = FindDocumentFormat(path);
    QVERIFY(format);
    QString error;
    const std::unique_ptr<DocumentText> text =
        RemoteDecoding::OpenText(*RemoteDecoding::ReadersClient(), *format, path, &error);
    QVERIFY2(text, qPrintable(error));
    // Three pages, as in the PDF rows of packed_data; checking the first and the last shows that
    // the text was not cut off on the way from the helper.
    QCOMPARE(text->pageCount(), 3);
    QVERIFY2(text->pageText(0).contains(QStringLiteral("Война и мир")), qPrintable(text->pageText(0)));
    QVERIFY(text->pageText(2).contains(QLatin1String("Omega end")));
}

void TestArchives::packedInside_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("kind");
    QTest::newRow("zip") << QByteArray("zip") << "one";
    QTest::newRow("7z") << QByteArray("7zip") << "one";
    QTest::newRow("rar") << QByteArray("rar") << "one";
    QTest::newRow("two documents") << QByteArray("zip") << "two";
    QTest::newRow("damaged") << QByteArray("7zip") << "damaged";
    QTest::newRow("side file too long") << QByteArray("zip") << "long side";
}

// What the duplicate check and the name sources learn of a packed document, asked of the
// helper: its name and size by the headers, its hash, and the side files beside it (of
// its own name only, in any letter case, none longer than allowed).
void TestArchives::packedInside() {
    QFETCH(QByteArray, format);
    QFETCH(QString, kind);
    // The format name "7zip" becomes the extension "7z"; the other two names serve as extensions
    // unchanged. Rows of one format therefore use the same path, and each must see its own archive
    // there and not the one before.
    const QString path = m_dir("inside." + QString::fromLatin1(format == "7zip" ? "7z" : format));
    // The side file's suffix is in small letters here, yet it is expected back as ".NameBook". The
    // last entry has the right name but lies in the root and not in the book's folder, so its text
    // must not turn up.
    Files files{{"Книга/book.djvu", m_djvu},
                {"Книга/book.djvu.namebook", "Пушкин А. С. - Стихи\r\n"},
                {"Книга/book.djvu.ISBN", "5-02-013850-9"},
                {"book.djvu.NameBook", "not beside it"}};
    if (kind == "two")
        files << Files{{"text.pdf", m_pdf}};
    // One byte over the allowed length, the smallest case that must be left out. The ISBN file is
    // untouched, so the row also shows that one overlong side file does not cost the others.
    if (kind == "long side")
        files[1].second = QByteArray(int(PackedInside::kSideFileBytes) + 1, 'x');
    QVERIFY(WriteArchive(path, format.constData(), files));
    if (kind == "damaged") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(f.size() / 2));
    }
    // An overlong side file does not make the document itself unusable, so that row expects
    // success like the plain ones.
    const bool one = kind == "one" || kind == "long side";
    QVERIFY(PackedInside::Available());
    QVERIFY(PackedInside::IsPacked(path));
    const PackedInside::Inner inner = PackedInside::List(path);
    // "looked" and "ok" are separate answers: the archive was examined in every row, and "ok"
    // tells whether exactly one document was found in it. A caller can so tell a firm no from a
    // question that got no answer.
    QVERIFY(inner.looked);
    QCOMPARE(inner.ok, one);
    const PackedInside::Hashed hashed = PackedInside::Hash(path);
    QCOMPARE(hashed.ok, one);
    QStringList sides;
    // Each side file becomes one "suffix=text" string, so one comparison covers suffixes,
    // contents, count and order. The order expected is .ISBN before .NameBook, the reverse of the
    // order in which they were packed.
    for (const PackedInside::SideFile &side : PackedInside::SideFiles(path))
        sides << side.suffix + "=" + QString::fromUtf8(side.bytes);
    if (!one) {
        QCOMPARE(sides, QStringList());
        return;
    }
    QCOMPARE(inner.name, QStringLiteral("Книга/book.djvu"));
    QCOMPARE(inner.size, qint64(m_djvu.size()));
    QCOMPARE(hashed.size, qint64(m_djvu.size()));
    // The expected hash is taken from the unpacked DjVu, so a packed copy and a loose copy of one
    // book compare as equal.
    QCOMPARE(hashed.hash, QCryptographicHash::hash(m_djvu, QCryptographicHash::Blake2b_256));
    if (kind == "long side")
        QCOMPARE(sides, QStringList{".ISBN=5-02-013850-9"});
    else
        QCOMPARE(sides, QStringList({".ISBN=5-02-013850-9", ".NameBook=Пушкин А. С. - Стихи\r\n"}));
}

void TestArchives::commandLine_data() {
    QTest::addColumn<QStringList>("args");  // "@name": the file of the test's folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");  // a part of standard output, or of standard error on failure
    QTest::newRow("render a comic book's page") << QStringList{"render", "@cli.cbz", "2", "@out.png"} << 0 << "";
    QTest::newRow("render a packed document's page")
        << QStringList{"render", "@isbn.zip", "1", "@out.png"} << 0 << "";
    QTest::newRow("text of a packed document") << QStringList{"text", "@isbn.zip", "1"} << 0 << "5-7989-0127-0";
    QTest::newRow("info of a packed document") << QStringList{"info", "@isbn.zip"} << 0 << "format\tpacked\npages\t1\n";
    // The page holds the ten-digit 5-7989-0127-0. The tool gives it as thirteen digits: 978 goes
    // in front, the old check digit 0 is dropped and a new one, 2, is worked out, which makes
    // 9785798901272. The number after the tab is the page.
    QTest::newRow("isbn-find in a packed document") << QStringList{"isbn-find", "@isbn.zip"} << 0 << "9785798901272\t1";
    // The side file's number comes first, marked "side" in place of a page and followed by its
    // text as written; the number found on the page comes after it.
    QTest::newRow("isbn-find: the side file packed beside the document")
        << QStringList{"isbn-find", "@sides.7z"} << 0 << "9780306406157\tside\t0-306-40615-2\n9785798901272\t1";
    QTest::newRow("render a password-protected archive")
        << QStringList{"render", "@secret.zip", "1", "@out.png"} << 1 << "password";
}

// The tool draws, reads and searches comic books and packed documents as the viewer does.
void TestArchives::commandLine() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    // The first row makes the archives and later rows find isbn.zip and reuse them, so the rows
    // also work when one is run alone.
    if (!QFileInfo::exists(m_dir("isbn.zip"))) {
        QVERIFY(TextFixtures::WritePdf(m_dir("isbn.pdf"), 1, 24, [](QPainter &p, int) {
            p.drawText(QPointF(72, 120), QStringLiteral("ISBN 5-7989-0127-0"));
        }));
        QVERIFY(WriteArchive(m_dir("isbn.zip"), "zip", {{"isbn.pdf", m_dir.read("isbn.pdf")}}));
        QVERIFY(WriteArchive(m_dir("sides.7z"), "7zip",
                             {{"isbn.pdf", m_dir.read("isbn.pdf")}, {"isbn.pdf.ISBN", "0-306-40615-2"}}));
        QVERIFY(WriteArchive(m_dir("cli.cbz"), "zip", {{"1.png", Png(Qt::red, QSize(10, 10))}, {"2.png", Png(Qt::blue, QSize(20, 10))}}));
        if (!WriteArchive(m_dir("secret.zip"), "zip", {{"isbn.pdf", m_dir.read("isbn.pdf")}}, "secret"))
            QSKIP("this libarchive writes no encrypted ZIP");
    }
    // A picture left by an earlier row would let a render that wrote nothing pass the last check.
    QFile::remove(m_dir("out.png"));
    // The @ marks a file of the test's folder: "@cli.cbz" becomes that folder's path to cli.cbz,
    // while words such as "render" and "2" stay as they are.
    for (QString &a : args)
        if (a.startsWith(QLatin1Char('@')))
            a = m_dir(a.mid(1));
    QProcess p;
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), args);
    QVERIFY(p.waitForFinished(60000));
    // A failing command has to give its reason on standard error, so the row's expected text is
    // looked for there when the exit code is not 0.
    const QString said = QString::fromUtf8(exitCode == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
    QCOMPARE(p.exitCode(), exitCode);
    QVERIFY2(said.contains(out), qPrintable(said));
    // What succeeds says nothing on standard error (no warning of the toolkit's either).
    if (exitCode == 0) {
        const QByteArray warned = p.readAllStandardError();
        QVERIFY2(warned.isEmpty(), warned.constData());
    }
    if (args[0] == QLatin1String("render") && exitCode == 0)
        QVERIFY(!QImage(m_dir("out.png")).isNull());
}

// The viewer is a window and the fixtures paint, so the test needs the full application object.
QTEST_MAIN(TestArchives)
#include "tst_archives.moc"
