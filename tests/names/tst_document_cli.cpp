// tomesifter-cli text, info and find as a user runs them on documents made here: a PDF
// with its lines drawn bottom up, a page without text, a DjVu with a text layer set by
// djvused, one made by pdf2djvu; output, exit codes, bad page numbers, unreadable files.
#include "DocumentFixtures.h"
#include "tests/common/TestDir.h"

#include <QTest>

// Builds a set of documents once, then runs tomesifter-cli on them, one table row at a time, and
// compares what it prints, its exit code and its error message. The two data functions fill the
// same four columns, so text, info and find share one test body. In the tables exit code 0 goes
// with output, 1 with a readable document that gave nothing, and 2 with an error and no output.
// Rows refer to documents by the names given when they were made, so renaming a document or
// changing its text means changing the rows that use it.
class TestDocumentCli : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void run_data();
    void run();
    void find_data();
    void find();

private:
    TestDir m_docs;
};

void TestDocumentCli::initTestCase() {
    // Page 1 drawn from its last line up, page 2 without text, page 3 with words drawn apart.
    m_docs.file("book.pdf",
                HandMadePdf({{"Programming Perl", "Third Edition", "Larry Wall"}, {}, {"ISBN: 0-596\t-00287-4"}},
                            {{"Title", QStringLiteral("Программирование на Perl")}, {"Author", QStringLiteral("Ларри Уолл")}},
                            true));
    // The line break inside the title is deliberate: info prints one field to a line, so a title
    // kept as it is would break its output.
    m_docs.file("licence.pdf", HandMadePdf({{"Text"}}, {{"Title", QStringLiteral("Licensed under the GPL.\nShare it.")}}));
    // Converts book.pdf, so that file must be written first. The helper returns an error text, and
    // an empty one means success.
    QString made = MakePdf2Djvu(m_docs("book.pdf"), m_docs("pdf2djvu.djvu"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // The null string makes page 1 a page without text. The scratch folder also serves the row
    // that passes a folder instead of a file.
    made = MakeTextDjvu(m_docs("layer.djvu"), {QString(), QStringLiteral("Война и мир\nТом первый")},
                        QStringLiteral("title \"Война и мир\"\nauthor \"Лев Толстой\"\n"), m_docs.dir("scratch"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    // Ё and Е are mixed on page 1 and several forms of one word stand on page 3, so the counts in
    // find_data show which letters match. Changing a word here changes those counts.
    made = MakeTextDjvu(m_docs("ёлка.djvu"),
                        {QStringLiteral("Ёлка в лесу\nЕЛКА"), QString(), QStringLiteral("ёлки-палки ЁЛКИ\nвесёлая ёлка")},
                        QString(), m_docs.dir("scratch2"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    m_docs.file("bad.pdf", "%PDF-1.4\nnot really\n");
    // The name and the contents hold different ISBNs, which lets the info row tell which of the
    // two was read.
    m_docs.file("notes 9785941571239.txt", "ISBN 0-306-40615-2\n");
}

void TestDocumentCli::run_data() {
    QTest::addColumn<QStringList>("args");  // "@" stands for the documents' folder
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");  // a part of the message for exit 2
    // The isbn line holds the 13-digit form, the place it was found (page 3) and the number as
    // written. The gap drawn inside the number is gone here, though the text command prints it as
    // a space.
    const QString bookInfo = "format\tpdf\npages\t3\ntitle\tПрограммирование на Perl\nauthor\tЛарри Уолл\n"
                             "name\tЛарри Уолл - Программирование на Perl\nisbn\t9780596002879\t3\t0-596-00287-4\n";
    QTest::newRow("text: PDF page in reading order")
        << QStringList{"text", "@book.pdf", "1"} << "Programming Perl\nThird Edition\nLarry Wall\n" << 0 << "";
    QTest::newRow("text: PDF words drawn apart") << QStringList{"text", "@book.pdf", "3"} << "ISBN: 0-596 -00287-4\n" << 0 << "";
    QTest::newRow("text: PDF page without text") << QStringList{"text", "@book.pdf", "2"} << "" << 1 << "";
    QTest::newRow("text: DjVu text layer") << QStringList{"text", "@layer.djvu", "2"} << "Война и мир\nТом первый\n" << 0 << "";
    QTest::newRow("text: DjVu page without text") << QStringList{"text", "@layer.djvu", "1"} << "" << 1 << "";
    QTest::newRow("text: DjVu by pdf2djvu")
        << QStringList{"text", "@pdf2djvu.djvu", "3"} << "ISBN: 0-596 -00287-4\n" << 0 << "";
    QTest::newRow("text: page past the last") << QStringList{"text", "@book.pdf", "4"} << "" << 2 << "pages 1 to 3, not 4";
    // Page 0 brings up the usage text, while page 4 gets a message with the page range of this
    // document.
    QTest::newRow("text: page 0") << QStringList{"text", "@book.pdf", "0"} << "" << 2 << "usage: tomesifter-cli text";
    QTest::newRow("text: page not a number") << QStringList{"text", "@book.pdf", "one"} << "" << 2 << "not 'one'";
    QTest::newRow("text: missing file") << QStringList{"text", "@none.pdf", "1"} << "" << 2 << "no such file";
    QTest::newRow("text: damaged PDF") << QStringList{"text", "@bad.pdf", "1"} << "" << 2 << "cannot read";
    QTest::newRow("text: a folder") << QStringList{"text", "@scratch", "1"} << "" << 2 << "not a file";
    QTest::newRow("text: no text layer of its kind")
        << QStringList{"text", "@notes 9785941571239.txt", "1"} << "" << 2 << "no text layer";
    QTest::newRow("text: no page") << QStringList{"text", "@book.pdf"} << "" << 2 << "usage: tomesifter-cli text";
    QTest::newRow("info: PDF") << QStringList{"info", "@book.pdf"} << bookInfo << 0 << "";
    // Only the format line contains "pdf" right before a line end, so the replacement leaves the
    // rest as it was: title, author and ISBN must survive the conversion.
    QTest::newRow("info: DjVu by pdf2djvu") << QStringList{"info", "@pdf2djvu.djvu"}
                                            << QString(bookInfo).replace("pdf\n", "djvu\n") << 0 << "";
    QTest::newRow("info: DjVu with metadata")
        << QStringList{"info", "@layer.djvu"}
        << "format\tdjvu\npages\t2\ntitle\tВойна и мир\nauthor\tЛев Толстой\nname\tЛев Толстой - Война и мир\n" << 0 << "";
    QTest::newRow("info: a licence as title, on one line and no name")
        << QStringList{"info", "@licence.pdf"}
        << "format\tpdf\npages\t1\ntitle\tLicensed under the GPL. Share it.\nauthor\t\nname\t\n" << 0 << "";
    // Succeeds with empty fields, since the name alone gives an ISBN; the 0-306-40615-2 inside the
    // file is not reported.
    QTest::newRow("info: a kind without text layer")
        << QStringList{"info", "@notes 9785941571239.txt"}
        << "format\ttext\npages\t\ntitle\t\nauthor\t\nname\t\nisbn\t9785941571239\tname\t9785941571239\n" << 0 << "";
    QTest::newRow("info: damaged PDF") << QStringList{"info", "@bad.pdf"} << "" << 2 << "cannot read";
    QTest::newRow("info: missing file") << QStringList{"info", "@none.djvu"} << "" << 2 << "no such file";
    QTest::newRow("info: no file") << QStringList{"info"} << "" << 2 << "usage: tomesifter-cli info";
    QTest::newRow("info: two files") << QStringList{"info", "@book.pdf", "@layer.djvu"} << "" << 2 << "usage:";
}

// Each expected output line is a page number, a tab and the number of hits on that page; pages
// without a hit are left out.
void TestDocumentCli::find_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("out");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err");
    QTest::newRow("Latin, case aside") << QStringList{"find", "@book.pdf", "PERL"} << "1\t1\n" << 0 << "";
    // Page 1 has one "i" in Programming, one in Third and two in Edition, which makes 4; page 3
    // has the one in ISBN.
    QTest::newRow("Latin, within words, every page") << QStringList{"find", "@book.pdf", "i"} << "1\t4\n3\t1\n" << 0 << "";
    QTest::newRow("--first: the first page alone")
        << QStringList{"find", "--first", "@book.pdf", "i"} << "1\t4\n" << 0 << "";
    // Page 3 counts ёлки, ЁЛКИ and the final ёлка. The word весёлая does not count, as its ё is
    // followed by "ла".
    QTest::newRow("Cyrillic, Ё and ё alike, apart from Е")
        << QStringList{"find", "@ёлка.djvu", "ёЛК"} << "1\t1\n3\t3\n" << 0 << "";
    QTest::newRow("Cyrillic over a line's end")
        << QStringList{"find", "@ёлка.djvu", "лесу\nелка"} << "1\t1\n" << 0 << "";
    // book.pdf draws its lines from the last to the first: read in order, the text
    // runs from one line to the next.
    QTest::newRow("over two lines drawn out of their order")
        << QStringList{"find", "@book.pdf", "edition larry"} << "1\t1\n" << 0 << "";
    QTest::newRow("Cyrillic: Е is not Ё") << QStringList{"find", "@ёлка.djvu", "елка"} << "1\t1\n" << 0 << "";
    // Page 1 has ёлка but not ёлки, so the first page with a hit is page 3, with 2 hits.
    QTest::newRow("Cyrillic, --first after the text") << QStringList{"find", "@ёлка.djvu", "ёлки", "--first"}
                                                      << "3\t2\n" << 0 << "";
    QTest::newRow("DjVu by pdf2djvu, across its words")
        << QStringList{"find", "@pdf2djvu.djvu", "0-596 -00287"} << "3\t1\n" << 0 << "";
    QTest::newRow("no hit") << QStringList{"find", "@ёлка.djvu", "сосна"} << "" << 1 << "";
    QTest::newRow("damaged PDF") << QStringList{"find", "@bad.pdf", "x"} << "" << 2 << "cannot read";
    QTest::newRow("missing file") << QStringList{"find", "@none.pdf", "x"} << "" << 2 << "no such file";
    QTest::newRow("no text layer of its kind")
        << QStringList{"find", "@notes 9785941571239.txt", "ISBN"} << "" << 2 << "no text layer";
    // Text made only of white space is refused as wrong usage, not reported as a search without
    // hits.
    QTest::newRow("nothing to find") << QStringList{"find", "@book.pdf", " \n"} << "" << 2 << "usage: tomesifter-cli find";
    QTest::newRow("no text") << QStringList{"find", "@book.pdf"} << "" << 2 << "usage: tomesifter-cli find";
    QTest::newRow("unknown option") << QStringList{"find", "@book.pdf", "x", "--all"} << "" << 2 << "usage:";
}

// QFETCH looks columns up by name in the current row, so find_data must keep the column names and
// types of run_data.
void TestDocumentCli::find() { run(); }

void TestDocumentCli::run() {
    QFETCH(QStringList, args);
    QFETCH(QString, out);
    QFETCH(int, code);
    QFETCH(QString, err);
    CompareCliRun(InDocs(args, m_docs), out, code, err);
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestDocumentCli)
#include "tst_document_cli.moc"
