// ISBNs found in text: the written forms, the check digits, the 10/13 lookup, the
// pages read and the document's own title as a name.
#include "names/DocumentNames.h"
#include "names/IsbnDatabase.h"
#include "names/IsbnFinder.h"

#include <QTest>

namespace {
// Each hit becomes "ISBN-13=as written", so one string comparison checks both the conversion and
// the exact characters kept from the text. With wordImplied left false, a bare ten-digit number is
// not taken as an ISBN.
QStringList Found(const QString &text, bool wordImplied = false) {
    QStringList out;
    for (const IsbnInText &f : FindIsbnsInText(text, wordImplied))
        out << f.isbn13 + QLatin1Char('=') + f.written;
    return out;
}
}  // namespace

// Except for keptOnceInOrder, each test slot is run by Qt Test once per row of the slot with the
// same name plus _data. The column names given to addColumn must match the QFETCH variable names
// and types, or the row fails at run time.
class TestIsbnFinder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writtenForms_data();
    void writtenForms();
    void keptOnceInOrder();
    void lookup1013_data();
    void lookup1013();
    void pagesToRead_data();
    void pagesToRead();
    void titleSuggestion_data();
    void titleSuggestion();
};

void TestIsbnFinder::writtenForms_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("found");  // ISBN-13=as written
    // The ten form holds because 5*10+9*9+4*8+1*7+5*6+7*5+1*4+2*3+3*2 = 251, and 251 plus the
    // check digit 2 is 253 = 11*23. With 978 in front the weights 1 and 3 alternate, the sum is
    // 111 and the check digit becomes 9.
    const QString ok10 = QStringLiteral("9785941571239=5-94157-123-2");
    QTest::newRow("hyphens after ISBN") << "Подписано в печать. ISBN 5-94157-123-2 Тираж" << QStringList{ok10};
    QTest::newRow("no separators") << "ISBN 5941571232" << QStringList{"9785941571239=5941571232"};
    QTest::newRow("single blanks") << "ISBN 5 94157 123 2" << QStringList{"9785941571239=5 94157 123 2"};
    QTest::newRow("13 digits, 978, no word") << "© 2004. 978-5-94157-123-9" << QStringList{"9785941571239=978-5-94157-123-9"};
    QTest::newRow("979 with blanks, no word") << "979 10 90000 00 1." << QStringList{"9791090000001=979 10 90000 00 1"};
    // X stands for a check value of 10: the first nine digits weigh 199, and 199+10 = 209 = 11*19.
    // The 13 form computes its own check digit, 3, so no X is left in it.
    QTest::newRow("X") << "ISBN 0-8044-2957-X" << QStringList{"9780804429573=0-8044-2957-X"};
    QTest::newRow("x") << "isbn 0-8044-2957-x" << QStringList{"9780804429573=0-8044-2957-x"};
    // The Cyrillic letter that looks like X counts as the check digit too, and the written form
    // keeps the letter as it was typed.
    QTest::newRow("Cyrillic Х") << QStringLiteral("ISBN 080442957Х,") << QStringList{QStringLiteral("9780804429573=080442957Х")};
    QTest::newRow("Cyrillic х") << QStringLiteral("ISBN 0-8044-2957-х") << QStringList{QStringLiteral("9780804429573=0-8044-2957-х")};
    QTest::newRow("ISBN-13:") << "ISBN-13: 978-0-306-40615-7" << QStringList{"9780306406157=978-0-306-40615-7"};
    // The 10 and 13 in the labels must not be read as digits of the number. Both forms give the
    // same ISBN-13 and both are listed: finding does not merge duplicates, FoundIsbns does.
    QTest::newRow("ISBN-10 then 13") << "ISBN-10 0-306-40615-2 ISBN-13: 978-0-306-40615-7"
                                     << QStringList{"9780306406157=0-306-40615-2", "9780306406157=978-0-306-40615-7"};
    QTest::newRow("ISBN 10:") << "ISBN 10: 0306406152" << QStringList{"9780306406157=0306406152"};
    QTest::newRow("ISBN:, no blank") << "ISBN:5-94157-123-2" << QStringList{ok10};
    QTest::newRow("typeset hyphens and no-break space")
        << QStringLiteral("ISBN\u00A05\u201094157\u2011123\u20112") << QStringList{QStringLiteral("9785941571239=5\u201094157\u2011123\u20112")};
    // The word ISBN lets a 13-digit number with a valid check digit through whatever its prefix.
    // The next row has the same digits without the word and finds nothing.
    QTest::newRow("13 digits with the word, not 978") << "ISBN 1234567890128" << QStringList{"1234567890128=1234567890128"};
    QTest::newRow("13 digits not 978, no word") << "Код 1234567890128" << QStringList{};
    QTest::newRow("wrong check digit, 10") << "ISBN 5-94157-123-3" << QStringList{};
    QTest::newRow("wrong check digit, 13") << "ISBN 978-5-94157-123-8" << QStringList{};
    QTest::newRow("10 digits without ISBN") << "Заказ 5941571232 от 2004 г." << QStringList{};
    // The 978-59-41 inside the first number shows that the prefix alone is not enough: only seven
    // digits follow one another before the comma.
    QTest::newRow("phone numbers") << "Тел.: +7 495 978-59-41, факс 8-800-555-35-35, +7 (812) 570-12-39-41 доб. 123"
                                   << QStringList{};
    // Both runs have 14 digits and begin with a valid ISBN, 5941571232 and 9785941571239. A match
    // must end where the digits end, so neither beginning is taken.
    QTest::newRow("longer run of digits") << "ISBN 59415712321234 97859415712390" << QStringList{};
    // A single blank is also a separator inside a number, so the year could be read as more
    // digits. The ten-digit number must still be recognised and the 2004 left out of it.
    QTest::newRow("year after the number") << "ISBN 5-94157-123-2 2004 г." << QStringList{ok10};
    QTest::newRow("two on one line") << "ISBN 5-94157-123-2, ISBN 978-0-306-40615-7"
                                     << QStringList{ok10, "9780306406157=978-0-306-40615-7"};
    // The X can only be the last character, so it closes the first number, and the second needs no
    // word of its own because it begins with 978.
    QTest::newRow("two on one line, a blank between") << "ISBN 0-8044-2957-X 978-0-306-40615-7"
                                                      << QStringList{"9780804429573=0-8044-2957-X", "9780306406157=978-0-306-40615-7"};
    QTest::newRow("two separators in a row") << "ISBN 5--94157-123-2, ISBN 5  94157 123 2" << QStringList{};
    QTest::newRow("X inside") << "ISBN 59415X1232" << QStringList{};
    // The ten characters pass the check, but a letter follows the X, so it belongs to a word and
    // not to the number.
    QTest::newRow("X starting a word") << "ISBN 080442957Xerox" << QStringList{};
    // A number broken after a hyphen at a line end is one number; a line end without
    // a hyphen ends it.
    QTest::newRow("split after a hyphen at a line end") << "ISBN 978-5-94157-\r\n  123-9"
                                                        << QStringList{"9785941571239=978-5-94157-123-9"};
    QTest::newRow("split after a hyphen and a blank") << "ISBN 978-0-306- \n40615-7 \n"
                                                      << QStringList{"9780306406157=978-0-306-40615-7"};
    QTest::newRow("split without a hyphen") << "ISBN 978594157\n1239" << QStringList{};
    // A text layer that breaks a number into two words beside a hyphen (pdf2djvu's
    // "0-596" "-00287-4"): printed as one number; a dash between blanks is not one.
    QTest::newRow("blank before a hyphen") << "ISBN: 0-596 -00287-4" << QStringList{"9780596002879=0-596-00287-4"};
    QTest::newRow("blank after a hyphen") << "ISBN 0-596- 00287-4." << QStringList{"9780596002879=0-596-00287-4"};
    QTest::newRow("13 digits, blank before a hyphen") << "978-0-306 -40615-7"
                                                      << QStringList{"9780306406157=978-0-306-40615-7"};
    // Joining the two parts does not relax the check: the first nine digits weigh 205, so only 4
    // completes them to 209 = 11*19.
    QTest::newRow("blank before a hyphen, wrong check digit") << "ISBN: 0-596 -00287-5" << QStringList{};
    QTest::newRow("dash between blanks") << "ISBN 0-596 - 00287-4" << QStringList{};
    QTest::newRow("two blanks before a hyphen") << "ISBN 0-596  -00287-4" << QStringList{};
    QTest::newRow("hyphen and two blanks") << "ISBN 0-596-  00287-4" << QStringList{};
}

// The whole list is compared, so an extra hit, a missing one or a changed order fails the row, and
// an empty list requires that nothing is found.
void TestIsbnFinder::writtenForms() {
    QFETCH(QString, text);
    QFETCH(QStringList, found);
    QCOMPARE(Found(text), found);
}

// Add is called for three sources in turn and the results accumulate in one list. An ISBN is
// recognised again by its 13 form, and the first place and first written form stay.
void TestIsbnFinder::keptOnceInOrder() {
    FoundIsbns found;
    // A side file: numbers alone, the word ISBN implied.
    found.Add(QStringLiteral("0306406152\n9785941571239\n5941571233\n"), QStringLiteral("side"), true);
    found.Add(QStringLiteral("book 978-0-804-42957-3.pdf"), QStringLiteral("name"));
    // This source adds nothing: the first two numbers are known from the side file, and 080442957X
    // converts to 9780804429573, already found in the name.
    found.Add(QStringLiteral("ISBN 978-0-306-40615-7 and ISBN 5-94157-123-2 and ISBN 080442957X"), QStringLiteral("2"));
    QStringList got;
    for (const FoundIsbn &f : found.List())
        got << f.isbn13 + QLatin1Char(' ') + f.where + QLatin1Char(' ') + f.written;
    // 5941571233 from the side file is absent because its check digit is wrong: 251+3 = 254 is not
    // a multiple of 11.
    QCOMPARE(got, (QStringList{"9780306406157 side 0306406152", "9785941571239 side 9785941571239",
                               "9780804429573 name 978-0-804-42957-3"}));
    // The same digits that the side file gave are refused here, since neither the word ISBN nor
    // the wordImplied flag vouches for them.
    QCOMPARE(Found(QStringLiteral("0306406152")), QStringList{});
}

void TestIsbnFinder::lookup1013_data() {
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<QString>("isbn13");
    QTest::addColumn<QString>("record");
    // The first field is the key and may hold either form. The record text puts the third field
    // before the second.
    const QByteArray db = "9780306406157;Second;Book13;2001;100;978-0-306-40615-7\n"
                          "5941571232;;Book10;;;5-94157-123-2\n"
                          "080442957x;;Lower x;;;\n"
                          "9791090000001;;Book979;;;\n"
                          "0000000000;;Ten form;;;\n"
                          "9780000000002;;Thirteen form;;;\n";
    QTest::newRow("13 in the database") << db << "9780306406157" << "Book13 Second 2001г. 100с. ISBN 978-0-306-40615-7";
    // The key 5941571232 is reached by converting the 13 form. The four blanks in the expected
    // text are the separators around the empty author, year and page fields.
    QTest::newRow("only the 10 form in the database") << db << "9785941571239" << "Book10    ISBN 5-94157-123-2";
    QTest::newRow("10 form with X, stored lower case") << db << "9780804429573" << "Lower x";
    QTest::newRow("979 by its 13 form") << db << "9791090000001" << "Book979";
    // 9780000000002 converts to 0000000000, and the database has a record under each, so the
    // result shows which form is tried first.
    QTest::newRow("13 form tried first") << db << "9780000000002" << "Thirteen form";
    QTest::newRow("not in the database") << db << "9785890123459" << "";
    // The database key is the searched number with 979 simply cut off. Only 978 numbers have a ten
    // form, so this record must not be returned.
    QTest::newRow("979 has no 10 form") << QByteArray("1090000001;;Not this;;;\n") << "9791090000001" << "";
}

void TestIsbnFinder::lookup1013() {
    QFETCH(QByteArray, database);
    QFETCH(QString, isbn13);
    QFETCH(QString, record);
    IsbnDatabase db;
    db.LoadBytes(database);
    const qsizetype r = LookupFoundIsbn(db, isbn13);
    // A negative index means no record, which the rows express as an empty text.
    QCOMPARE(r < 0 ? QString() : db.IsbnRecordText(r), record);
    // The two forms agree with each other and pass their own checks.
    const QString ten = Isbn13To10(isbn13);
    // Numbers beginning with 979 give an empty ten form, so the round trip is checked only where
    // one exists, as in 9780306406157 to 0306406152 and back.
    if (!ten.isEmpty()) {
        QVERIFY(IsbnCheck10(ten));
        QCOMPARE(Isbn10To13(ten), isbn13);
    }
    QVERIFY(IsbnCheck13(isbn13));
}

void TestIsbnFinder::pagesToRead_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("pages");  // first-last ranges, from 1
    QTest::newRow("none") << 0 << "";
    QTest::newRow("one") << 1 << "1-1";
    QTest::newRow("25, all") << 25 << "1-15 16-25";
    // Up to 25 pages all are read; beyond that the first 15 and the last 10. With 26 pages, page
    // 16 is the first one left out.
    QTest::newRow("26") << 26 << "1-15 17-26";
    QTest::newRow("430") << 430 << "1-15 421-430";
}

void TestIsbnFinder::pagesToRead() {
    QFETCH(int, count);
    QFETCH(QString, pages);
    QVector<int> expected;
    // Splitting an empty text would otherwise give one empty part, and ends[1] below would be out
    // of range for the row with no pages.
    for (const QString &range : pages.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = range.split(QLatin1Char('-'));
        // The rows count pages from 1 with both ends included, while PagesToRead returns indexes
        // from 0: "17-26" becomes 16 to 25.
        for (int p = ends[0].toInt(); p <= ends[1].toInt(); ++p)
            expected << p - 1;
    }
    QCOMPARE(PagesToRead(count), expected);
}

void TestIsbnFinder::titleSuggestion_data() {
    QTest::addColumn<QString>("author");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("suggestion");
    QTest::newRow("author and title") << "Лев Толстой" << "Война и мир" << "Лев Толстой - Война и мир";
    QTest::newRow("title alone") << "" << "  Война  и\tмир " << "Война и мир";
    // A forbidden character acts as a blank and runs of blanks shrink to one, so "1/2?" becomes "1
    // 2" and the colon leaves no double blank.
    QTest::newRow("characters a name cannot hold") << "A. Knuth" << "TAOCP: Vol. 1/2?" << "A. Knuth - TAOCP Vol. 1 2";
    QTest::newRow("author alone") << "Лев Толстой" << "" << "";
    QTest::newRow("untitled") << "Лев Толстой" << "Untitled" << "";
    QTest::newRow("untitled, numbered") << "" << "untitled-3" << "";
    QTest::newRow("Microsoft Word") << "ivanov" << "Microsoft Word - glava1.doc" << "";
    QTest::newRow("a file name") << "" << "book_final.indd" << "";
    QTest::newRow("a path") << "" << "C:\\Books\\draft.v2" << "";
    // This title equals the base name of the Scan0001.pdf that titleSuggestion passes for every
    // row, so the two must be changed together.
    QTest::newRow("the document's own name") << "" << "Scan0001" << "";
    QTest::newRow("generic author left out") << "Administrator" << "Теория чисел" << "Теория чисел";
    QTest::newRow("nothing usable") << "" << "???" << "";
    // Fields filled with what is no name.
    const QString licence = QStringLiteral(
        "This work is licensed under the Creative Commons Attribution-ShareAlike 4.0 International License.\n"
        "To view a copy of this license, visit the Creative Commons web site or send a letter to Creative Commons,\n"
        "PO Box 1866, Mountain View, CA 94042, USA. You may share and adapt the material for any purpose.");
    QTest::newRow("a licence paragraph") << "" << licence << "";
    QTest::newRow("two lines") << "" << "Война и мир\nТом 1" << "";
    QTest::newRow("paragraph separator") << "" << QStringLiteral("Война\u2029и мир") << "";
    QTest::newRow("a line break at the end only") << "" << "Война и мир\r\n" << "Война и мир";
    // The limit is 255 bytes in UTF-8, not a count of characters. The letter takes two bytes, so
    // 128 of them make 256 and are refused, while 127 and a Latin X in the next row make exactly
    // 255.
    QTest::newRow("longer than a folder name") << "" << QString(128, QChar(u'ж')) << "";
    QTest::newRow("a folder name's length") << "" << QString(127, QChar(u'ж')) + "X" << QString(127, QChar(u'ж')) + "X";
    QTest::newRow("control character") << "" << QStringLiteral("Война\u0001и мир") << "";
    QTest::newRow("run of punctuation") << "" << "# 12_ __ .1.1" << "";
    QTest::newRow("more punctuation than words") << "" << "#1-.(2)" << "";
    // Here the letters and digits, six, still outnumber the five punctuation marks; in "#1-.(2)"
    // above it is two against five.
    QTest::newRow("punctuation a title has") << "Bjarne Stroustrup" << "C++ (2nd ed.)" << "Bjarne Stroustrup - C++ (2nd ed.)";
    QTest::newRow("Microsoft Word, report") << "" << "Microsoft Word - report.doc" << "";
    QTest::newRow("a file name of its own") << "" << "doc1.pdf" << "";
    QTest::newRow("another scan's name") << "" << "scan0042" << "";
    QTest::newRow("numbered picture") << "Иванов" << "IMG_0042" << "";
    // An unusable author is dropped on its own and the title still serves, whereas an unusable
    // title leaves no suggestion even with a good author.
    QTest::newRow("an author of two lines left out") << "Иванов\nПетров" << "Физика" << "Физика";
    QTest::newRow("a licence as author left out") << licence << "Физика" << "Физика";
    // Together with " - " the parts take 120+3+140 = 263 bytes, over the limit of 255; the title
    // alone takes 140.
    QTest::newRow("too long together: title alone")
        << QString(60, QChar(u'ф')) << QString(70, QChar(u'ж')) << QString(70, QChar(u'ж'));
    // Characters a book name cannot hold do not cut a word in two.
    QTest::newRow("apostrophe") << "" << "User's Guide" << "Users Guide";
    QTest::newRow("typographic apostrophe") << "O\u2019Reilly" << "Perl Developer\u2019s Guide"
                                            << "OReilly - Perl Developers Guide";
    // An apostrophe between letters vanishes and joins them, while marks at the edge of a word are
    // quotes and leave the words apart.
    QTest::newRow("quotes are no apostrophes") << "" << "'Hamlet' and 'Lear'" << "Hamlet and Lear";
    QTest::newRow("accents") << "Gabriel García Márquez" << "Cien años de soledad"
                             << "Gabriel Garcia Marquez - Cien anos de soledad";
    QTest::newRow("ß and ligature") << "" << "Straße der \uFB01sh" << "Strasse der fish";
    // In Unicode these two letters also decompose into a base letter and a mark, so removing
    // accents from everything would turn them into different Russian letters.
    QTest::newRow("ё and й kept") << "Пётр Ильин" << "Ёжик и йод" << "Пётр Ильин - Ёжик и йод";
    QTest::newRow("Greek letter dropped") << "" << "Функция \u03c6 Эйлера" << "Функция Эйлера";
}

void TestIsbnFinder::titleSuggestion() {
    QFETCH(QString, author);
    QFETCH(QString, title);
    QFETCH(QString, suggestion);
    QCOMPARE(DocumentTitleSuggestion(author, title, QStringLiteral("Scan0001.pdf")), suggestion);
}

// The tests work on strings and bytes alone, so a core application is enough and no display is
// needed.
QTEST_GUILESS_MAIN(TestIsbnFinder)
#include "tst_isbnfinder.moc"
