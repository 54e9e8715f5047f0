// The window-free name rules of the New-book dialog and of filing.
#include "fileops/BookFileName.h"
#include "newbook/BookName.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QProcess>
#include <QTest>

// Each rule is tested through a table: the _data slot fills the rows and the slot of the same name
// runs once per row. The functions take plain strings and, the two command-line runs aside, touch
// no files, so the paths in the rows need not exist.
class TestBookNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanBookName_data();
    void cleanBookName();
    void cleanNameCli();
    void nameAfterSeparator_data();
    void nameAfterSeparator();
    void targetFileName_data();
    void targetFileName();
    void keepLettersOnly_data();
    void keepLettersOnly();
    void firstLettersButton_data();
    void firstLettersButton();
    void isbnButton_data();
    void isbnButton();
    void nameFromFileName_data();
    void nameFromFileName();
    void folderStepsWalkDown();
    void rework_data();
    void rework();
    void caption();
    void bookFolderPath_data();
    void bookFolderPath();
};

// Forbidden characters become spaces, runs of spaces shrink to one, the ends are trimmed, and an
// empty result is replaced by blank_name. So "a/b:c" gives "a b c", while "!!!" turns into spaces
// only and ends as blank_name.
void TestBookNames::cleanBookName_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("empty") << "" << "blank_name";
    QTest::newRow("only forbidden") << "!!!" << "blank_name";
    QTest::newRow("spaces and breaks") << " \r\n \t " << "blank_name";
    QTest::newRow("quotes, double space, CR LF")
        << QStringLiteral("«Война  и мир»\r\nтом 1") << QStringLiteral("Война и мир том 1");
    QTest::newRow("allowed punctuation kept") << "C# (2nd ed.)" << "C# (2nd ed.)";
    QTest::newRow("slash and colon") << "a/b:c" << "a b c";
    QTest::newRow("yo and Cyrillic kept") << QStringLiteral("Ёжик ёлка") << QStringLiteral("Ёжик ёлка");
    QTest::newRow("number sign and nbsp") << QStringLiteral("№\u00a05 x") << "5 x";
    QTest::newRow("outside the code page") << QStringLiteral("a\u4e2db") << "a b";
    // The letter ї lies outside the allowed Russian alphabet, so it is replaced by a space in the
    // middle of the word.
    QTest::newRow("Ukrainian letters are forbidden") << QStringLiteral("Київ") << QStringLiteral("Ки в");
    QTest::newRow("every allowed sign") << "a+b,c-d.e=f_g" << "a+b,c-d.e=f_g";
}

void TestBookNames::cleanBookName() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CleanBookName(in), out);
}

// The command prints the cleaned name in UTF-8 with one LF after it. Without a name argument it
// exits with 2.
void TestBookNames::cleanNameCli() {
    QProcess p;
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {QStringLiteral("clean-name"), QStringLiteral("«Война  и мир»\r\nтом 1")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()), QStringLiteral("Война и мир том 1\n"));
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {QStringLiteral("clean-name")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 2);
}

// The name is cut after the first separator, so "a_=b_=c.pdf" keeps "b_=c.pdf". An absent or empty
// separator, or the rule switched off, leaves the name whole. The result may be empty, which
// TargetFileName has to deal with.
void TestBookNames::nameAfterSeparator_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("use");
    QTest::addColumn<QString>("sep");
    QTest::addColumn<QString>("out");
    QTest::newRow("default separator") << "0001_=Title.pdf" << true << "_=" << "Title.pdf";
    QTest::newRow("first occurrence") << "a_=b_=c.pdf" << true << "_=" << "b_=c.pdf";
    QTest::newRow("switched off") << "123_=Book.pdf" << false << "_=" << "123_=Book.pdf";
    QTest::newRow("empty separator") << "a_=b.pdf" << true << "" << "a_=b.pdf";
    QTest::newRow("case-sensitive") << "axBook" << true << "X" << "axBook";
    QTest::newRow("absent") << "Book.pdf" << true << "_=" << "Book.pdf";
    QTest::newRow("at the end") << "abc_=" << true << "_=" << "";
}

void TestBookNames::nameAfterSeparator() {
    QFETCH(QString, name);
    QFETCH(bool, use);
    QFETCH(QString, sep);
    QFETCH(QString, out);
    QCOMPARE(NameAfterSeparator(name, use, sep), out);
}

// When the cut would leave nothing or a bare extension, the whole original name is used:
// "abc_=.pdf" would become ".pdf", so it stays "abc_=.pdf".
void TestBookNames::targetFileName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("out");
    QTest::newRow("separated") << "123_=Book.pdf" << "Book.pdf";
    QTest::newRow("only an extension left") << "abc_=.pdf" << "abc_=.pdf";
    QTest::newRow("nothing left") << "abc_=" << "abc_=";
    QTest::newRow("no separator") << ".pdf" << ".pdf";
}

void TestBookNames::targetFileName() {
    QFETCH(QString, name);
    QFETCH(QString, out);
    QCOMPARE(TargetFileName(name, true, QStringLiteral("_=")), out);
}

// Each run of characters that are not Latin or Russian letters becomes one space, also at the
// ends, where it is not trimmed. In the first row ". " and " 1" each shrink to one space, so the
// result ends with a space.
void TestBookNames::keepLettersOnly_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("digits and dots") << QStringLiteral("Война и мир. Том 1") << QStringLiteral("Война и мир Том ");
    QTest::newRow("leading punctuation kept as one space") << " (x) " << " x ";
    QTest::newRow("only digits") << "123-45" << " ";
    QTest::newRow("yo") << QStringLiteral("ёЁ") << QStringLiteral("ёЁ");
    QTest::newRow("Latin-1 letter is no letter") << QStringLiteral("caf\u00e9s") << "caf s";
    QTest::newRow("empty") << "" << "";
}

void TestBookNames::keepLettersOnly() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(KeepLettersOnly(in), out);
    // Four spaces in the middle show that a run of any length shrinks to one. A single pass that
    // halves pairs would still leave two.
    QVERIFY(!CollapseSpaces(in + "    " + in).contains("  "));
}

// Only the last folder of the path counts. Its part from "ISBN" on is dropped, the rest is reduced
// to words, and their first letters keep their case: "Война и мир. Том 1" gives "ВимТ". The
// current file's extension is then added.
void TestBookNames::firstLettersButton_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("out");  // "-" for no change
    QTest::newRow("words") << QStringLiteral("/lib/Война и мир. Том 1") << "x.djvu" << QStringLiteral("ВимТ.djvu");
    QTest::newRow("ISBN part ignored") << "/lib/Linux Kernel ISBN 0672327201" << "a.pdf" << "LK.pdf";
    QTest::newRow("no extension") << "/lib/Big Book" << "name" << "BB";
    QTest::newRow("digits only: no change") << "/lib/123 - 456" << "a.pdf" << "-";
    QTest::newRow("parent folder not used") << "/Alpha Beta/gamma" << "a.pdf" << "g.pdf";
}

void TestBookNames::firstLettersButton() {
    QFETCH(QString, folder);
    QFETCH(QString, current);
    QFETCH(QString, out);
    // No value means that the button leaves the file name alone; the rows write that as "-".
    const auto r = FileNameFromFirstLetters(folder, current);
    QCOMPARE(r.has_value() ? *r : QStringLiteral("-"), out);
}

// The result is the trimmed text after the first "ISBN", matched in capitals only, plus the
// current extension. A folder that ends in "ISBN" still gives a value, a bare ".pdf", unlike a
// folder without the word.
void TestBookNames::isbnButton_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("out");  // "-" for no change
    QTest::newRow("number") << "/lib/Kernel ISBN 0672327201 " << "a.pdf" << "0672327201.pdf";
    QTest::newRow("nothing after ISBN") << "/lib/Kernel ISBN" << "a.pdf" << ".pdf";
    QTest::newRow("no ISBN") << "/lib/Kernel isbn 1" << "a.pdf" << "-";
    QTest::newRow("first ISBN") << "/lib/ISBN 1 ISBN 2" << "a" << "1 ISBN 2";
}

void TestBookNames::isbnButton() {
    QFETCH(QString, folder);
    QFETCH(QString, current);
    QFETCH(QString, out);
    const auto r = FileNameFromIsbn(folder, current);
    QCOMPARE(r.has_value() ? *r : QStringLiteral("-"), out);
}

// The separator rule is applied first and the last extension removed after it:
// "Иванов_=Физика.pdf" becomes "Физика.pdf" and then "Физика". If that leaves nothing, the full
// file name comes back with its extension.
void TestBookNames::nameFromFileName_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("out");
    QTest::newRow("separator and extension") << QStringLiteral("/docs/Иванов_=Физика.pdf") << QStringLiteral("Физика");
    QTest::newRow("only an extension after the separator") << "/docs/x_=.pdf" << "x_=.pdf";
    QTest::newRow("last extension only") << "/docs/book.tar.gz" << "book.tar";
    QTest::newRow("bare extension") << "/docs/.pdf" << ".pdf";
}

void TestBookNames::nameFromFileName() {
    QFETCH(QString, file);
    QFETCH(QString, out);
    QCOMPARE(NameFromFileName(file, true, QStringLiteral("_=")), out);
}

// Each result is fed into the next call. An empty name starts with the whole folder, the next step
// drops the outer slashes, and each later one drops the first part until the last part stays.
void TestBookNames::folderStepsWalkDown() {
    QStringList seen;
    QString name;
    for (int i = 0; i < 5; ++i)
        seen << (name = NameFromFolderStep(name, QStringLiteral("/A/B/C/")));
    QCOMPARE(seen, QStringList({"/A/B/C/", "A/B/C", "B/C", "C", "C"}));
    seen.clear();
    name.clear();
    for (int i = 0; i < 3; ++i)
        seen << (name = NameFromFolderStep(name, QStringLiteral("/")));
    // For the root folder, removing the slashes leaves an empty name, which starts the walk again,
    // so the result alternates.
    QCOMPARE(seen, QStringList({"/", "", "/"}));
    // A name that is not a step of this folder is left as it is.
    QCOMPARE(NameFromFolderStep("Book", "/A/"), QStringLiteral("Book"));
}

void TestBookNames::rework_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("dots and underscores") << "Linux_Kernel.Development" << "Linux Kernel Development";
    // Each dot and underscore is replaced on its own, so the two between a and b leave two spaces.
    QTest::newRow("spaces not collapsed") << "a._b" << "a  b";
}

void TestBookNames::rework() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(ReworkName(in), out);
}

void TestBookNames::caption() {
    QCOMPARE(NameLengthsCaption(QString(), "x", "y.pdf"), QStringLiteral("Создание новой книги"));
    // /home/Книги (11) + "/" + name (11) + "/" + tolstoy.pdf (11)
    QCOMPARE(NameLengthsCaption(QStringLiteral("/home/Книги"), QStringLiteral("Война и мир"), "tolstoy.pdf"),
             QStringLiteral("Создание новой книги Дл.им.книги-11 сим. Полная длина-35 сим."));
    // The lengths are counted untrimmed: a name of one space counts as 1, and "/r", a slash, the
    // space, a slash and "a" make 6.
    QCOMPARE(NameLengthsCaption(QStringLiteral("/r"), " ", "a"),
             QStringLiteral("Создание новой книги Дл.им.книги-1 сим. Полная длина-6 сим."));
    // Only the pair CR LF turns into a space here; a lone LF or CR stays in the name.
    QCOMPARE(NameFromClipboardText("a\r\nb\nc\r"), QStringLiteral("a b\nc\r"));
}

// The name is trimmed, backslashes become slashes and one final dot is dropped before the parts
// are judged. So "..." turns into ".." and is refused. An empty, "." or ".." part is refused even
// where the path would still end up under the root, as with "./x".
void TestBookNames::bookFolderPath_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("inside");
    QTest::newRow("plain") << "  Title " << "/lib/Title" << true;
    QTest::newRow("final dot dropped once") << "My Book.." << "/lib/My Book." << true;
    QTest::newRow("nested") << "A/B" << "/lib/A/B" << true;
    QTest::newRow("three dots leave the root") << "..." << "/lib/.." << false;
    QTest::newRow("parent inside") << "a/../../x" << "/lib/a/../../x" << false;
    QTest::newRow("single dot component") << "./x" << "/lib/./x" << false;
    QTest::newRow("leading slash") << "/" << "/lib//" << false;
    QTest::newRow("double slash") << "a//b" << "/lib/a//b" << false;
    QTest::newRow("dots inside a name are fine") << "a..b" << "/lib/a..b" << true;
    QTest::newRow("backslash nests too") << "A\\B/C" << "/lib/A/B/C" << true;
    QTest::newRow("backslash parent") << "a\\..\\x" << "/lib/a/../x" << false;
}

void TestBookNames::bookFolderPath() {
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(bool, inside);
    // The flag starts as the opposite of the expected value, so a call that does not set it fails.
    // The path is returned for refused names as well.
    bool ok = !inside;
    QCOMPARE(BookFolderPath(QStringLiteral("/lib"), name, &ok), path);
    QCOMPARE(ok, inside);
}

QTEST_APPLESS_MAIN(TestBookNames)
#include "tst_booknames.moc"
