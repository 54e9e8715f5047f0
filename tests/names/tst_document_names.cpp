// Names from the document itself, on real documents made here: a PDF written by Qt, a
// DjVu with a text layer and metadata set by djvused, pages without text; through the
// library, through tomesifter-cli isbn-find, and in the main window (ISBN button, F11).
#include "DocumentFixtures.h"
#include "NamesFixture.h"
#include "tests/common/Child.h"
#include "tests/viewer/ArchiveFixtures.h"
#include "tests/viewer/BookFixtures.h"

#include "names/DocumentFinder.h"
#include "names/DocumentNames.h"
#include "names/IsbnDatabase.h"
#include "names/NamesController.h"
#include "names/ProposalsController.h"
#include "names/UnitBestName.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"

#include <QClipboard>
#include <QImage>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
// A PDF whose page i shows the lines of pages[i] (lines split at "\n").
bool MakeTextPdf(const QString &path, const QStringList &pages, const QString &title = QString()) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    if (!title.isEmpty())
        writer.setTitle(title);
    QPainter p(&writer);
    if (!p.isActive())
        return false;
    QFont font;
    font.setPixelSize(14);
    p.setFont(font);
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            writer.newPage();
        int y = 60;
        for (const QString &line : pages[i].split(QLatin1Char('\n'))) {
            p.drawText(50, y, line);
            y += 24;
        }
    }
    return p.end();
}

// A scanned page: a picture and no text at all.
bool MakeImagePdf(const QString &path) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    QPainter p(&writer);
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    p.drawImage(QRect(50, 50, 300, 200), picture);
    return p.end();
}

// A PDF whose standard security handler takes no empty password: it cannot be read
// without the right one.
QByteArray LockedPdf() {
    const QByteArray zeros(64, '0');
    return "%PDF-1.4\n"
           "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
           "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
           "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >> endobj\n"
           "4 0 obj << /Filter /Standard /V 1 /R 2 /O <" + zeros + "> /U <" + zeros + "> /P -4 >> endobj\n"
           "trailer << /Root 1 0 R /Size 5 /Encrypt 4 0 R"
           " /ID [<0123456789abcdef0123456789abcdef> <0123456789abcdef0123456789abcdef>] >>\n"
           "%%EOF\n";
}

QStringList Lines(const DocumentFindings &f) {
    QStringList out;
    for (const FoundIsbn &i : f.isbns)
        out << i.isbn13 + QLatin1Char('\t') + i.where + QLatin1Char('\t') + i.written;
    return out;
}

const QString kPdfName = QStringLiteral("Книга 978-5-89012-345-9.pdf");

// The New-book dialog's name after "typed" in it and F11, opened for w's current document.
QString NameAfterF11(TFormTomesifter *w) {
    QString name;
    NewBookOpenedWith([&] { SpeedButtonNewDoc(w)->click(); },
                      [&] {
                          EditPoiskQ(FormNewBook)->setText("typed");
                          QTest::keyClick(EditPoiskQ(FormNewBook), Qt::Key_F11);
                          name = EditPoiskQ(FormNewBook)->text();
                      });
    return name;
}
}  // namespace

class TestDocumentNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void documents_data();
    void documents();
    void cli_data();
    void cli();
    void window();
    void isbnOfTheShownDocument_data();
    void isbnOfTheShownDocument();

private:
    TestDir m_docs;
    QStringList m_pdfLines, m_djvuLines;
};

void TestDocumentNames::initTestCase() {
    // 30 pages: 1 to 15 and 21 to 30 are read. Page 1 has a wrong check digit, page 2
    // two ISBNs (one also in the side file), page 16 one that is not read, page 30 one.
    QStringList pages;
    for (int i = 1; i <= 30; ++i)
        pages << QStringLiteral("Страница %1").arg(i);
    pages[0] += QStringLiteral("\nISBN 5-94157-123-3");
    pages[1] += QStringLiteral("\nУДК 004.43\nISBN 5-94157-123-2\nISBN 978-0-306-40615-7 © Автор, 2004");
    pages[15] += QStringLiteral("\nISBN 978-5-718700-01-5");
    pages[29] += QStringLiteral("\nISBN 0-8044-2957-X");
    QVERIFY(MakeTextPdf(m_docs(kPdfName), pages, QStringLiteral("Война и мир")));
    m_docs.file(kPdfName + QStringLiteral(".ISBN"), "5941571232\r\n");
    m_pdfLines = QStringList{"9785941571239\tside\t5941571232", "9785890123459\tname\t978-5-89012-345-9",
                             "9780306406157\t2\t978-0-306-40615-7", "9780804429573\t30\t0-8044-2957-X"};

    // Page 1 without text, page 2 with an ISBN broken after a hyphen at a line end.
    const QString error = MakeTextDjvu(
        m_docs("book.djvu"),
        {QString(), QStringLiteral("Издательство\nISBN 978-0-306-\n40615-7"), QStringLiteral("ISBN 5-94157-123-2")},
        QStringLiteral("title \"Война и мир\"\nauthor \"Лев Толстой\"\n"), m_docs.dir(QStringLiteral("scratch")));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    m_djvuLines = QStringList{"9780306406157\t2\t978-0-306-40615-7", "9785941571239\t3\t5-94157-123-2"};

    // An ISBN broken after a hyphen at a line end: the text must keep the hyphen and the
    // line break for the number to be found as written.
    QVERIFY(MakeTextPdf(m_docs("broken.pdf"), {QStringLiteral("Издательство\nISBN 978-0-306-\n40615-7")}));

    QVERIFY(MakeImagePdf(m_docs("scan.pdf")));
    QVERIFY(MakeTextDjvu(m_docs("scan.djvu"), {QString()}, QString(), m_docs.dir(QStringLiteral("scratch"))).isEmpty());
    // pdf2djvu writes the information under the PDF's capitalised keys and splits the
    // ISBN into two words where the PDF draws its parts apart.
    m_docs.file("perl.pdf", HandMadePdf({{"Programming Perl", "ISBN: 0-596\t-00287-4"}},
                                        {{"Title", QStringLiteral("Война и мир")}, {"Author", QStringLiteral("Лев Толстой")}}));
    QString made = MakePdf2Djvu(m_docs("perl.pdf"), m_docs("pdf2djvu.djvu"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    made = MakeTextDjvu(m_docs("capitals.djvu"), {QStringLiteral("Физика")},
                        QStringLiteral("Title \"Физика\"\nAuthor \"Иванов\"\n"), m_docs.dir(QStringLiteral("scratch")));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    m_docs.file("licence.pdf",
                HandMadePdf({{"ISBN 5-94157-123-2"}},
                            {{"Title", QStringLiteral("This work is licensed under a Creative Commons licence.\n"
                                                      "You may copy and share it for any purpose, provided the "
                                                      "author is named.")},
                             {"Author", QStringLiteral("Иванов")}}));
    m_docs.file("bad.pdf", "%PDF-1.4\nnot really\n");
    m_docs.file("locked 9785941571239.pdf", LockedPdf());
    m_docs.file("notes 9785941571239.txt", "ISBN 0-306-40615-2\n");
    m_docs.file("isbn.txt", "9780306406157;Second;Book13;2001;;\n080442957X;;Lower x;;;\n");
    m_docs.file("book.fb2", BookFixtures::Fb2("windows-1251"));
    QVERIFY(BookFixtures::WriteZip(m_docs("book.epub"), BookFixtures::Epub(2)));
    // Packed: the side file beside the document inside the archive, one of another
    // document's, and a book whose description gives its ISBN.
    QVERIFY(ArchiveFixtures::WriteArchive(m_docs("packed.zip"), "zip",
                                          {{"Книга/book.djvu", m_docs.read("book.djvu")},
                                           {"Книга/book.djvu.isbn", "5941571232\r\n"},
                                           {"Книга/other.djvu.ISBN", "0-306-40615-2"}}));
    QVERIFY(ArchiveFixtures::WriteArchive(m_docs("fb2.7z"), "7zip", {{"book.fb2", m_docs.read("book.fb2")}}));
}

void TestDocumentNames::documents_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("found");
    QTest::addColumn<QString>("suggestion");
    QTest::newRow("PDF: side file, name, page 2, last page") << kPdfName << m_pdfLines << "Война и мир";
    QTest::newRow("DjVu text layer and metadata") << "book.djvu" << m_djvuLines << "Лев Толстой - Война и мир";
    QTest::newRow("PDF: ISBN broken after a hyphen at a line end")
        << "broken.pdf" << QStringList{"9780306406157\t1\t978-0-306-40615-7"} << "";
    QTest::newRow("DjVu made by pdf2djvu") << "pdf2djvu.djvu" << QStringList{"9780596002879\t1\t0-596-00287-4"}
                                           << "Лев Толстой - Война и мир";
    QTest::newRow("DjVu, capitalised keys set by djvused") << "capitals.djvu" << QStringList{} << "Иванов - Физика";
    QTest::newRow("PDF whose title is a licence")
        << "licence.pdf" << QStringList{"9785941571239\t1\t5-94157-123-2"} << "";
    QTest::newRow("FB2: its description's ISBN, author and title")
        << "book.fb2" << QStringList{"9785699120147\tmeta\t978-5-699-12014-7"} << "Лев Николаевич Толстой - Война и мир";
    QTest::newRow("EPUB: its ISBN identifier, creator and title")
        << "book.epub" << QStringList{"9785170906307\tmeta\t978-5-17-090630-7"} << "Лев Толстой - Анна Каренина";
    QTest::newRow("ZIP: a DjVu with its side file packed beside it")
        << "packed.zip" << QStringList{"9785941571239\tside\t5941571232", "9780306406157\t2\t978-0-306-40615-7"}
        << "Лев Толстой - Война и мир";
    QTest::newRow("7z: an FB2 and its description's ISBN")
        << "fb2.7z" << QStringList{"9785699120147\tmeta\t978-5-699-12014-7"} << "Лев Николаевич Толстой - Война и мир";
    QTest::newRow("scanned PDF page") << "scan.pdf" << QStringList{} << "";
    QTest::newRow("DjVu page without text") << "scan.djvu" << QStringList{} << "";
}

void TestDocumentNames::documents() {
    QFETCH(QString, file);
    QFETCH(QStringList, found);
    QFETCH(QString, suggestion);
    const QString path = m_docs(file);
    QString error;
    const DocumentFormat *format = FindDocumentFormat(path);
    QVERIFY(format);
    std::unique_ptr<DocumentText> text = OpenRegisteredText(format->name, path, &error);
    QVERIFY2(text, qPrintable(error));
    const DocumentFindings findings = FindInDocument(path, text.get());
    QCOMPARE(Lines(findings), found);
    QCOMPARE(findings.suggestion, suggestion);
    // Stopped before the first page: only the side file, the name and the book's
    // description are read.
    const DocumentFindings stopped = FindInDocument(path, text.get(), [] { return true; });
    QCOMPARE(Lines(stopped), found.filter(QRegularExpression("\t(side|name|meta)\t")));
}

void TestDocumentNames::cli_data() {
    QTest::addColumn<QStringList>("args");  // "@" stands for the documents' folder
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");  // a part of the message, for exit 2
    QStringList withDb = m_pdfLines;
    withDb[0] += "\t";
    withDb[1] += "\t";
    withDb[2] += "\tBook13 Second 2001г.";
    withDb[3] += "\tLower x";
    QTest::newRow("PDF") << QStringList{"@" + kPdfName} << m_pdfLines << 0 << "";
    QTest::newRow("PDF with the database") << QStringList{"--db", "@isbn.txt", "@" + kPdfName} << withDb << 0 << "";
    QTest::newRow("DjVu") << QStringList{"@book.djvu"} << m_djvuLines << 0 << "";
    QTest::newRow("nothing found") << QStringList{"@scan.pdf", "--db", "@isbn.txt"} << QStringList{} << 1 << "";
    QTest::newRow("other kinds: the name only")
        << QStringList{"@notes 9785941571239.txt"} << QStringList{"9785941571239\tname\t9785941571239"} << 0 << "";
    QTest::newRow("missing file") << QStringList{"@none.pdf"} << QStringList{} << 2 << "cannot read";
    QTest::newRow("a folder") << QStringList{"@scratch"} << QStringList{} << 2 << "not a file";
    QTest::newRow("damaged PDF") << QStringList{"@bad.pdf"} << QStringList{} << 2 << "cannot read";
    QTest::newRow("encrypted PDF") << QStringList{"@locked 9785941571239.pdf"} << QStringList{} << 2
                                   << "encrypted";
    QTest::newRow("missing database") << QStringList{"@book.djvu", "--db", "@none.txt"} << QStringList{} << 2
                                      << "cannot read";
    QTest::newRow("no file") << QStringList{} << QStringList{} << 2 << "usage: tomesifter-cli isbn-find";
    QTest::newRow("--db without a file") << QStringList{"@book.djvu", "--db"} << QStringList{} << 2 << "usage:";
    QTest::newRow("two files") << QStringList{"@book.djvu", "@scan.pdf"} << QStringList{} << 2 << "usage:";
}

void TestDocumentNames::cli() {
    QFETCH(QStringList, args);
    QFETCH(QStringList, out);
    QFETCH(int, code);
    QFETCH(QString, err);
    CompareCliRun(QStringList{"isbn-find"} + InDocs(args, m_docs), out.isEmpty() ? QString() : out.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                  code, err);
}

void TestDocumentNames::window() {
    TestDir home;
    MainWindowFixture f{home.path()};
    TFormTomesifter *w = f.w();
    EditDir(w)->setText(m_docs.path().chopped(1));
    ListDocuments(w, {"/scan.pdf", "/" + kPdfName, "/locked 9785941571239.pdf"});
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder() && w->Names->Finder()->Done(), 15000);
    const QString plainHint = SpeedButtonShISBN(w)->toolTip();
    QCOMPARE(plainHint, "Поиск в базе ISBN названия книги");

    w->NextDocument();
    QCOMPARE(SpeedButtonShISBN(w)->toolTip(), plainHint);  // nothing known before finding ends
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder()->Done(), 15000);
    QCOMPARE(SpeedButtonShISBN(w)->toolTip(),
             plainHint + "\nISBN в документе:\n5941571232 (файл .ISBN)\n978-5-89012-345-9 (имя файла)\n"
                         "978-0-306-40615-7 (стр. 2)\n0-8044-2957-X (стр. 30)");
    QVERIFY(!SpeedButtonShISBN(w)->autoRaise());  // drawn raised: something was found
    // The document's own title: a name proposal of its own, which the ✔ button offers.
    auto titleProposed = [w] {
        for (const NameProposal &p : w->Proposals->Ready().list)
            if (p.folder == "Война и мир" && p.source == NameSource::DocumentTitle)
                return w->Proposals->ReadyDocument().openPath == w->Browse->Current().openPath;
        return false;
    };
    QTRY_VERIFY(titleProposed());
    QVERIFY(SpeedButtonYesNB(w)->isEnabled());
    QVERIFY(FormBN->Suggestions().isEmpty());  // no ".NameBook": no suggestion

    // Two of the ISBNs are in the database: they are offered to pick from, and the
    // window's own suggestions come back afterwards.
    w->Names->IsbnTables()->LoadBytes("9780306406157;;Book A;;;\n080442957X;;Book B;;;\n");
    QStringList offered;
    WhenShown choose(FormBN, [&] {
        auto *list = Child<QListWidget>(FormBN, "LBName");
        for (int i = 0; i < list->count(); ++i)
            offered << list->item(i)->text();
        list->setCurrentRow(1);
        Child<QPushButton>(FormBN, "ButtonOk")->click();
    });
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(w)->click(); }), "Book B");
    QCOMPARE(offered, (QStringList{"Book A", "Book B"}));
    QVERIFY(FormBN->Suggestions().isEmpty());

    // F11 in the New-book dialog: the first found ISBN that has a record.
    auto nameAfterF11 = [&] { return NameAfterF11(w); };
    QCOMPARE(nameAfterF11(), "Book A");

    // Without a database record F11 beeps and leaves the name; the ISBN button falls
    // back to the clipboard.
    w->Names->IsbnTables()->Clear();
    const int beeps = f.ui.beeps;
    QCOMPARE(nameAfterF11(), "typed");
    QCOMPARE(f.ui.beeps, beeps + 1);
    QGuiApplication::clipboard()->clear();
    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(w)->click(); }), kNotOpened);
    QCOMPARE(f.ui.beeps, beeps + 2);

    // The next document found nothing: the button tells so again.
    w->PrevDocument();
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder()->Done(), 15000);
    QCOMPARE(SpeedButtonShISBN(w)->toolTip(), plainHint);
    QVERIFY(SpeedButtonShISBN(w)->autoRaise());
    QTRY_COMPARE(w->Proposals->ReadyDocument().openPath, w->Browse->Current().openPath);
    QVERIFY(!titleProposed());

    // A PDF that opens only with a password: no text, but its name is still read.
    LBFiles(w)->setCurrentRow(2);
    w->ShowCurrentDocument();
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder()->Done(), 15000);
    QCOMPARE(SpeedButtonShISBN(w)->toolTip(), plainHint + "\nISBN в документе:\n9785941571239 (имя файла)");
}

// The ISBN in the shown document's file name names the book, through the strip's ISBN
// button and through F11 in the New-book dialog, whatever bytes the name is made of.
void TestDocumentNames::isbnOfTheShownDocument_data() {
    QTest::addColumn<QByteArray>("name");  // the file's name by its bytes
    QTest::newRow("UTF-8 name") << QString::fromUtf8("Книга 9785941571239.pdf").toUtf8();
    QTest::newRow("Windows-1251 name") << QByteArray("\xca\xed\xe8\xe3\xe0 9785941571239.pdf");
}

void TestDocumentNames::isbnOfTheShownDocument() {
    QFETCH(QByteArray, name);
    TestDir home;
    const QString docs = home.dir("docs");
    const QByteArray file = QFile::encodeName(docs) + '/' + name;
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    const QByteArray scan = m_docs.read(QStringLiteral("scan.pdf"));  // a page without text
    QCOMPARE(::write(fd, scan.constData(), size_t(scan.size())), ssize_t(scan.size()));
    ::close(fd);
    struct Unlink {  // a name that is not UTF-8 is beyond QTemporaryDir's own removal
        QByteArray path;
        ~Unlink() { ::unlink(path.constData()); }
    } unlinkAtEnd{file};
    MainWindowFixture f{home.path()};
    TFormTomesifter *w = f.w();
    EditDir(w)->setText(docs);
    EditExt(w)->setText(QStringLiteral("*.pdf"));
    w->RescanDocuments();
    QCOMPARE(LBFiles(w)->count(), 1);
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder() && w->Names->Finder()->Done(), 15000);
    QVERIFY(SpeedButtonShISBN(w)->toolTip().endsWith("\n9785941571239 (имя файла)"));
    w->Names->IsbnTables()->LoadBytes("9785941571239;;Book C;;;\n");

    QCOMPARE(NewBookOpenedWith([&] { SpeedButtonShISBN(w)->click(); }), "Book C");
    QCOMPARE(NameAfterF11(w), "Book C");
    QCOMPARE(f.ui.beeps, 0);
}

QTEST_MAIN(TestDocumentNames)
#include "tst_document_names.moc"
