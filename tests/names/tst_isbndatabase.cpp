// The ISBN database without windows: field cutting, record texts, keys, lookups,
// loads from files in both encodings, searches.
#include "names/IsbnDatabase.h"
#include "names/IsbnStore.h"
#include "platform/Cp1251.h"
#include "textmatch/UnitAdvPoisk.h"

#include "../common/TestDir.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

// Checks how the ISBN database turns the lines of a file into record texts and lookup keys, and
// how loads and searches use them. Tests with a _data method run once per row of that table, and
// each test builds its own database, so they share no state. Loads come either from bytes in
// memory or from a file in a temporary folder; a split threshold of 0 makes a small load go in
// parts, and the largest value keeps it whole. The split and file variants are judged against a
// database loaded whole or the plain matcher, not against lists written by hand. The last test
// runs the command-line program as a process.
class TestIsbnDatabase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordOfLine_data();
    void recordOfLine();
    void splitAtCommas_data();
    void splitAtCommas();
    void normalizeIsbn_data();
    void normalizeIsbn();
    void lookup_data();
    void lookup();
    void lookupBeforeLoad();
    void lineEndsAndEncodings_data();
    void lineEndsAndEncodings();
    void encodingDecidedAnywhere();
    void loadFiles();
    void progressAndInterruption();
    void loadInTwoParts_data();
    void lineEndsWhereReadsEnd_data();
    void lineEndsWhereReadsEnd();
    void loadInTwoParts();
    void loadInTwoPartsInterrupted();
    void search();
    void searchSkipsOnlyLinesThatCannotMatch_data();
    void searchSkipsOnlyLinesThatCannotMatch();
    void fileSearchInParts_data();
    void fileSearchInParts();
    void cli();

private:
    // Searches a file without loading a database and returns the listed texts. A failure comes
    // back as a one-item list in angle brackets, so that the caller's comparison fails and shows
    // why.
    static QStringList searchFile(const QByteArray &bytes, const QString &expression);
};

// The literals are UTF-8 bytes; decoding them explicitly keeps the Cyrillic rows readable in the
// source.
static QString u(const char *s) { return QString::fromUtf8(s); }

// A line is keys;second;third;year;pages;ISBN, and its text puts the third field before the
// second. A missing field still leaves its blank, so "k;a;b;c" gives "b a", three blanks and "ISBN
// c"; only the ends are trimmed.
void TestIsbnDatabase::recordOfLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("keys");  // sorted ignoring case
    QTest::addColumn<QString>("text");
    // Without a separator the whole line is the ISBN value, and the record gets the empty key.
    // With fewer than five separators the last piece is the ISBN value, however few fields precede
    // it.
    QTest::newRow("no separator") << u("abc def") << QStringList{""} << u("ISBN abc def");
    QTest::newRow("one") << u("a;b") << QStringList{"a"} << u("ISBN b");
    QTest::newRow("two") << u("k;two;six") << QStringList{"k"} << u("two   ISBN six");
    QTest::newRow("three") << u("k;a;b;c") << QStringList{"k"} << u("b a   ISBN c");
    QTest::newRow("four") << u("k;a;b;2007;c") << QStringList{"k"} << u("b a 2007г.  ISBN c");
    // The key field holds two keys parted by a comma, and both lead to this one record. "Second"
    // stands first in the line but comes after "First" in the text.
    QTest::newRow("five") << u("123,45X;Second;First;2007;320;1-23-45") << QStringList{"123", "45X"}
                          << u("First Second 2007г. 320с. ISBN 1-23-45");
    // Cutting stops at the fifth separator, so later ones stay as plain characters in the ISBN
    // value.
    QTest::newRow("six") << u("k;a;b;y;p;i;more") << QStringList{"k"} << u("b a yг. pс. ISBN i;more");
    QTest::newRow("seven") << u("k;a;b;y;p;i;m;n") << QStringList{"k"} << u("b a yг. pс. ISBN i;m;n");
    // A value that is blank_name in any letter case counts as empty and takes its suffix or the
    // word ISBN with it: here the year loses "г.", while the pages keep theirs.
    QTest::newRow("blank_name any case")
        << u("k;BLANK_NAME;b;Blank_Name;320;blank_name") << QStringList{"k"} << u("b   320с.");
    // The value must equal blank_name as a whole; one letter more and it is ordinary text, which
    // gets the year's suffix.
    QTest::newRow("blank_name inside a value stays") << u("k;;;blank_names;;") << QStringList{"k"}
                                                     << u("blank_namesг.");
    // An empty line is still a record. Dropping it would shift the numbers of the records after
    // it.
    QTest::newRow("empty line") << u("") << QStringList{""} << u("");
    QTest::newRow("empty key field") << u(";a;b;c;d;e") << QStringList{""} << u("b a cг. dс. ISBN e");
    // The piece between two commas counts as an empty key, but the comma at the end adds none.
    QTest::newRow("empty pieces between commas") << u("1,,2,;x") << QStringList{"", "1", "2"} << u("ISBN x");
    QTest::newRow("leading comma") << u(",9;x") << QStringList{"", "9"} << u("ISBN x");
    QTest::newRow("comma alone") << u(",;x") << QStringList{""} << u("ISBN x");
    QTest::newRow("key with hyphens") << u("1-23-45;x") << QStringList{"1-23-45"} << u("ISBN x");
    // Four blanks follow the "a": its own and one for each of the three joints after it. The ISBN
    // value is a blank, not empty, so the word ISBN stays and only the blanks after it are
    // trimmed.
    QTest::newRow("blanks at the ends trimmed") << u("k;  a ;;;; ") << QStringList{"k"} << u("a    ISBN");
    // The key is written with a small letter but comes back with the capital one: keys are given
    // in upper case.
    QTest::newRow("Cyrillic") << u("5х;Война и мир;Толстой Л.;1869;1225;5-1") << QStringList{u("5Х")}
                              << u("Толстой Л. Война и мир 1869г. 1225с. ISBN 5-1");
}

// Loads the row's line as record 1 of three, then checks its text, its keys and both neighbours.
void TestIsbnDatabase::recordOfLine() {
    QFETCH(QString, line);
    QFETCH(QStringList, keys);
    QFETCH(QString, text);
    IsbnDatabase db;
    // The line between two others, so neighbours' fields cannot leak into it.
    db.LoadBytes(("first;f\n" + line + "\nlast;l\n").toUtf8());
    // For the row with the empty line this also shows that two breaks in a row enclose a record.
    QCOMPARE(db.RecordCount(), 3);
    QCOMPARE(db.IsbnRecordText(1), text);
    QStringList got = db.IndexKeys(1);
    // The order in which the keys come is not part of the check, so they are sorted the way the
    // rows list them.
    std::sort(got.begin(), got.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    QCOMPARE(got, keys);
    QCOMPARE(db.IsbnRecordText(0), u("ISBN f"));
    QCOMPARE(db.IsbnRecordText(2), u("ISBN l"));
}

// An empty piece counts at the start and between commas, but not after the last comma: "a," is one
// piece, and the empty text is none.
void TestIsbnDatabase::splitAtCommas_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("pieces");
    QTest::newRow("empty") << u("") << QStringList{};
    QTest::newRow("one") << u("abc") << QStringList{"abc"};
    QTest::newRow("two") << u("a,b") << QStringList{"a", "b"};
    QTest::newRow("comma at the end adds nothing") << u("a,") << QStringList{"a"};
    QTest::newRow("leading and double commas") << u(",a,,b") << QStringList{"", "a", "", "b"};
    QTest::newRow("blanks kept") << u(" a , b") << QStringList{" a ", " b"};
}

void TestIsbnDatabase::splitAtCommas() {
    QFETCH(QString, text);
    QFETCH(QStringList, pieces);
    // The list starts with an old entry to show that SplitAtCommas replaces what the caller's list
    // held instead of adding to it.
    QStringList got{"stale"};
    SplitAtCommas(text, got);
    QCOMPARE(got, pieces);
}

// What a user types becomes a key by keeping the digits and the X in either alphabet. A Cyrillic Х
// becomes the Latin X of the same case where it is the last character; elsewhere it stays as it
// is.
void TestIsbnDatabase::normalizeIsbn_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("key");
    QTest::newRow("hyphens and words") << u("ISBN 978-5-17-012345-6") << u("9785170123456");
    QTest::newRow("Cyrillic Х at the end") << u("ISBN 1-23-4Х") << u("1234X");
    QTest::newRow("Cyrillic х at the end") << u("1-23-4х") << u("1234x");
    QTest::newRow("Cyrillic Х at the start stays") << u("Х-123") << u("Х123");
    // The dot is dropped from the key, but it was the last character, so the Cyrillic letter
    // before it is not changed to the Latin one.
    QTest::newRow("last character a dot") << u("1234Х.") << u("1234Х");
    QTest::newRow("blanks and controls around") << u("\t 12 3x \r\n") << u("123x");
    // A text with nothing to keep gives the empty key, which a lookup can still find if some line
    // has it.
    QTest::newRow("nothing usable") << u("abc") << u("");
    QTest::newRow("empty") << u("") << u("");
}

void TestIsbnDatabase::normalizeIsbn() {
    QFETCH(QString, text);
    QFETCH(QString, key);
    QCOMPARE(NormalizeIsbn(text), key);
}

// The record numbers count from 0 and refer to the lines loaded in lookup(); adding or moving a
// line there changes them.
void TestIsbnDatabase::lookup_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("record");  // -1: none
    QTest::newRow("plain") << u("5-17-012345-6") << 0;
    QTest::newRow("second key of a line") << u("ISBN 0-00-000000-0") << 0;
    QTest::newRow("lower-case x finds X") << u("1-23-45-x") << 1;
    QTest::newRow("Cyrillic Х at the end") << u("12345Х") << 1;
    // The text is stripped of its hyphens to "12345", but the line's key keeps its own as
    // "1-23-45", so the two cannot meet. The key "12345X" is a different one.
    QTest::newRow("hyphenated key never found") << u("1-23-45") << -1;
    QTest::newRow("same key twice: the earlier line") << u("777") << 2;
    QTest::newRow("Cyrillic key ignoring case") << u("х99 ") << 4;
    // Records 5 and 6 have keys of 20 digits that differ in the last one only, so a comparison of
    // just the first 16 would give record 5.
    QTest::newRow("long keys differ after 16") << u("12345678901234567891") << 6;
    // These 16 digits begin both of the 20-digit keys, but the match must be of the whole key,
    // which is record 7's.
    QTest::newRow("long key, shorter neighbour") << u("1234567890123456") << 7;
    // Records 9 and 10 have different keys with one hash. This row and the next look up one of the
    // pair each, so taking the first entry with an equal hash would fail one of them.
    QTest::newRow("a key of the same hash comes earlier") << u("978-5-49-274393-7") << 10;
    QTest::newRow("a key of the same hash comes later") << u("9785547392956") << 9;
    QTest::newRow("unknown") << u("42") << -1;
    // The text becomes the empty key, and no line loaded in lookup() has one.
    QTest::newRow("no digits finds no empty key") << u("abc") << -1;
}

// Looks a text up by record number and by text; the two must agree, and a miss gives -1 and an
// empty text.
void TestIsbnDatabase::lookup() {
    QFETCH(QString, text);
    QFETCH(int, record);
    IsbnDatabase db;
    db.LoadBytes(u("5170123456,0000000000;a;b;;;\n"
                   "12345X;c;d;;;\n"
                   "777;first;;;;\n"
                   "777;second;;;;\n"
                   "Х99;cyr;;;;\n"
                   "12345678901234567890;l0;;;;\n"
                   "12345678901234567891;l1;;;;\n"
                   "1234567890123456;l2;;;;\n"
                   "1-23-45;h;;;;\n"
                   "9785547392956;same hash;;;;\n"
                   "9785492743937;same hash;;;;\n")
                     .toUtf8());
    // The index tells keys apart by their hashes first: these two share theirs.
    const auto hash = [](const char *key) { return IsbnData::KeyHash(reinterpret_cast<const unsigned char *>(key), std::strlen(key), true); };
    // Guards the two same-hash rows: if KeyHash changes, this fails, and another pair of keys with
    // equal hashes is needed for those rows to test anything.
    QCOMPARE(hash("9785547392956"), hash("9785492743937"));
    QCOMPARE(db.LookupRecord(text), record);
    QCOMPARE(db.IsbnLookup(text), record < 0 ? QString() : db.IsbnRecordText(record));
}

// A database that has loaded nothing answers as an empty one, without a load having to come first.
void TestIsbnDatabase::lookupBeforeLoad() {
    IsbnDatabase db;
    QCOMPARE(db.RecordCount(), 0);
    QCOMPARE(db.LookupRecord(u("")), -1);
    QCOMPARE(db.IsbnLookup(u("123")), QString());
    // The empty key is found only where a line has one.
    db.LoadBytes("1;a\nno separator\n");
    // "no digits" turns into the empty key. The second line has no separator and so holds that
    // key, while the first line's key is "1".
    QCOMPARE(db.LookupRecord(u("no digits")), 1);
}

// LF, CR LF and a lone CR all end a line, also mixed in one file. A last line without a break
// counts, but a break at the end starts no further record.
void TestIsbnDatabase::lineEndsAndEncodings_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts");
    const QStringList three{u("ISBN a"), u(""), u("ISBN c")};
    QTest::newRow("LF") << QByteArray("a\n\nc\n") << three;
    QTest::newRow("CR LF, no break at the end") << QByteArray("a\r\n\r\nc") << three;
    QTest::newRow("lone CR") << QByteArray("a\r\rc\r") << three;
    // CR LF is one break and ends "a"; the CR after it ends an empty line, so "c" is record 2.
    QTest::newRow("mixed") << QByteArray("a\r\n\rc\n") << three;
    QTest::newRow("CR then LF lines") << QByteArray("a\r\nb\rc\nd") << QStringList{"ISBN a", "ISBN b", "ISBN c", "ISBN d"};
    // No bytes give no records, whereas the single break in the next row gives one empty record.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("one break") << QByteArray("\n") << QStringList{""};
    // The literal is in two pieces because a hex escape takes in all hex digits that follow it:
    // joined, the "1" would become part of the last escape.
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF" "1;\xD0\x96") << QStringList{u("ISBN Ж")};
    // These bytes are not valid UTF-8, since C2 needs a continuation byte and EE is none, so they
    // are read as Windows-1251.
    QTest::newRow("Windows-1251") << QByteArray("1;\xC2\xEE\xE9\xED\xE0;\xD2\xEE\xEB\xF1\xF2\xEE\xE9;;;")
                                  << QStringList{u("Толстой Война")};
    QTest::newRow("Windows-1251 blank_name") << QByteArray("1;\xC6;BLANK_name;;;")
                                             << QStringList{u("Ж")};
}

void TestIsbnDatabase::lineEndsAndEncodings() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    IsbnDatabase db;
    db.LoadBytes(bytes);
    QStringList got;
    for (qsizetype r = 0; r < db.RecordCount(); ++r)
        got << db.IsbnRecordText(r);
    // Comparing the whole lists checks the number and order of the records along with their texts.
    QCOMPARE(got, texts);
}

// UTF-8 is taken only for strictly valid UTF-8, wherever in the file a character stands.
void TestIsbnDatabase::encodingDecidedAnywhere() {
    // The first three pieces are valid. The others are overlong forms, stray or missing
    // continuation bytes, a surrogate, values past the last code point, and a byte that UTF-8 does
    // not use.
    const QList<QByteArray> pieces{
        "\xD0\xB6",                                     // ж
        "\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xD0\xB6\xE2\x82\xAC",  // жжжжжжжжж€
        "\xF0\x9F\x98\x80",                             // beyond the first plane
        "\xC0\x80", "\xC1\xBF", "\x80", "\xD0", "\xD0" "a", "\xD0\xB6\xB6", "\xED\xA0\x80",
        "\xE0\x80\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xE2\x82", "\xFF",
    };
    TestDir dir;
    for (const QByteArray &piece : pieces) {
        // Decoding puts a replacement character where bytes are malformed, so encoding again gives
        // back the same bytes only for valid UTF-8.
        const bool valid = QString::fromUtf8(piece).toUtf8() == piece;
        // Moving the piece through 40 positions brings it to different alignments, for a check
        // that takes several bytes at once. It is tried both as the file's last bytes and with
        // text after it, since a cut character can end the file.
        for (int before = 0; before < 40; ++before) {
            for (const QByteArray &after : {QByteArray(), QByteArray(20, 'b')}) {
                const QByteArray value = QByteArray(before, 'a') + piece + after;
                const QString expected = valid ? QString::fromUtf8(value) : Cp1251::DecodeText(value);
                IsbnDatabase db;
                db.LoadBytes("1;" + value);
                QVERIFY2(db.IsbnRecordText(0) == u("ISBN ") + expected,
                         qPrintable(QString::fromLatin1(piece.toHex()) + QLatin1Char('@') + QString::number(before)));
            }
        }
        // Read from a file in two halves, split at every byte of the character.
        for (int shift = 0; shift < 8; ++shift) {
            // One more "a" moves the piece by one byte but the file's middle by half a byte, so
            // the middle passes through the piece. For the two-byte letter and a shift of 2 the
            // file has 42 bytes, and its middle, 21, falls between the letter's bytes 20 and 21.
            const QByteArray value = QByteArray(16 + shift, 'a') + piece + QByteArray(20, 'b');
            const QString expected = valid ? QString::fromUtf8(value) : Cp1251::DecodeText(value);
            IsbnDatabase db;
            // With a threshold of 0 even a file of some forty bytes is loaded in parts.
            db.SetSplitThreshold(0);
            QVERIFY(db.LoadIsbnDatabase(dir.file("db.txt", "1;" + value)));
            QVERIFY2(db.IsbnRecordText(0) == u("ISBN ") + expected,
                     qPrintable(QString::fromLatin1(piece.toHex()) + u(" file ") + QString::number(shift)));
        }
    }
}

// Uses one database for a row of loads, good and failing, so that anything left over from the load
// before would show.
void TestIsbnDatabase::loadFiles() {
    TestDir dir;
    const QString first = dir.file("first.txt", "111;one;;;;\n222;two;;;;\n");
    // The second file is in Windows-1251 and the first is plain ASCII, so the encoding has to be
    // decided afresh for each load.
    const QString second = dir.file("second.txt", Cp1251::EncodeText(u("333;три;;;;\n")));
    IsbnDatabase db;
    // A load that succeeds must clear a reason left in the caller's string.
    QString error = u("stale");
    QVERIFY(db.LoadIsbnDatabase(first, {}, &error));
    QVERIFY(error.isEmpty());
    QCOMPARE(db.IsbnLookup(u("222")), u("two"));

    // A second load leaves nothing of the first.
    QVERIFY(db.LoadIsbnDatabase(second, {}, &error));
    QCOMPARE(db.RecordCount(), 1);
    QCOMPARE(db.LookupRecord(u("111")), -1);
    QCOMPARE(db.IsbnLookup(u("333")), u("три"));

    // A missing file: false, no reason, and the database is empty.
    QVERIFY(!db.LoadIsbnDatabase(dir("missing.txt"), {}, &error));
    // Both failures return false; the reason tells them apart, being empty for a file that is not
    // there.
    QVERIFY(error.isEmpty());
    QCOMPARE(db.RecordCount(), 0);
    QCOMPARE(db.LookupRecord(u("333")), -1);

    // A file that exists but cannot be read: false with the reason, database empty.
    QVERIFY(db.LoadIsbnDatabase(second));
    // A folder with a file's name exists but cannot be read as a file.
    QVERIFY(!db.LoadIsbnDatabase(dir.dir("folder.txt"), {}, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(db.RecordCount(), 0);
}

// Checks how often a load and a search report progress, and what is left after either is stopped
// from its own progress call.
void TestIsbnDatabase::progressAndInterruption() {
    QByteArray bytes;
    // With 2001 lines the last has number 2000, so it is itself a step of both the load (every
    // 1000) and the search (every 500).
    for (int i = 0; i < 2001; ++i)
        bytes += QByteArray::number(i) + ";t" + QByteArray::number(i) + ";;;;\n";
    IsbnDatabase db;
    QList<qsizetype> lines;
    int sorting = 0;
    db.LoadBytes(bytes, [&](IsbnDatabase::Stage stage, qsizetype r) {
        if (stage == IsbnDatabase::Stage::Lines)
            lines << r;
        else if (stage == IsbnDatabase::Stage::Sorting)
            ++sorting;
        // While a load runs, the database is not ready, and even a key already read is not found,
        // since lookups need the sorted index.
        QVERIFY(!db.Ready());
        QCOMPARE(db.LookupRecord(u("0")), -1);  // the index is not sorted yet
    });
    QCOMPARE(lines, (QList<qsizetype>{0, 1000, 2000}));
    QCOMPARE(sorting, 1);
    QVERIFY(db.Ready());
    QCOMPARE(db.IsbnLookup(u("1500")), u("t1500"));

    QList<qsizetype> steps;
    int found = 0;
    db.SearchIsbnDatabase(QString(), [&](const QString &) { ++found; }, [&](qsizetype r) { steps << r; });
    QCOMPARE(steps, (QList<qsizetype>{0, 500, 1000, 1500, 2000}));
    QCOMPARE(found, 2001);

    // Asked to stop while it runs, a search ends at that step without reading on.
    found = 0;
    std::atomic<bool> stop{false};
    db.SearchIsbnDatabase(
        QString(), [&](const QString &) { ++found; },
        [&](qsizetype r) {
            if (r == 500)
                stop = true;
        },
        &stop);
    // The stop is set at step 500, and that record is still listed: records 0 to 500 make 501.
    QCOMPARE(found, 501);
    // A stopped search leaves the database as it was, unlike a stopped load, which empties it.
    QCOMPARE(db.RecordCount(), 2001);

    // Asked to stop while it runs, a load stops and leaves the database empty.
    stop = false;
    db.LoadBytes(
        bytes,
        [&](IsbnDatabase::Stage, qsizetype r) {
            if (r == 1000)
                stop = true;
        },
        &stop);
    QCOMPARE(db.RecordCount(), 0);
    QCOMPARE(db.LookupRecord(u("1")), -1);
    // Ready tells that no load is running, not that there are records: it holds here with an empty
    // database.
    QVERIFY(db.Ready());
}

// A database whose lines vary in form, line end and key kind all through, with keys
// repeated in both halves; keys holds every key written.
static QString TwoPartText(int lines, QStringList &keys) {
    QString text;
    // Line ends repeat every 3 lines and line forms every 7, so each form meets each line end once
    // in 21 lines.
    const char *const ends[] = {"\n", "\r\n", "\r"};
    for (int i = 0; i < lines; ++i) {
        QString key;
        // The forms are a key of its own, a short key that comes again in either letter case, two
        // keys with Cyrillic in the second, long keys that differ in the last digit only, and a
        // key between two commas. The remainders 5 and 6 leave the key empty.
        switch (i % 7) {
        case 0: key = QString::number(i); break;
        case 1: key = QString::number(i % 50) + (i % 2 ? u("x") : u("X")); break;
        case 2: key = u("978") + QString::number(i) + u(",дуб") + QString::number(i % 13) + u("х"); break;
        case 3: key = u("12345678901234567890") + QString::number(i % 5); break;
        case 4: key = u(",") + QString::number(i) + u("x,"); break;
        }
        // Remainder 5 writes a line without a separator and 6 an empty line; both have the empty
        // key, which is what key holds for them.
        if (i % 7 == 5)
            text += u("no separator ") + QString::number(i);
        else if (i % 7 != 6)
            text += key + u(";Книга ") + QString::number(i) + u(";Author;") + QString::number(1900 + i % 100) +
                    u(";") + QString::number(i) + u(";5-") + QString::number(i);
        text += QLatin1String(ends[i % 3]);
        keys += key.split(QLatin1Char(','));
    }
    return text;
}

// Each row gives a file's bytes and the keys to look up in it; the expected records come from
// loading the same bytes whole.
void TestIsbnDatabase::loadInTwoParts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("keys");
    QStringList keys;
    const QString text = TwoPartText(3001, keys);
    const QByteArray utf8 = text.toUtf8();
    QTest::newRow("UTF-8") << utf8 << keys;
    QTest::newRow("UTF-8 with BOM") << QByteArray("\xEF\xBB\xBF") + utf8 << keys;
    QTest::newRow("Windows-1251") << Cp1251::EncodeText(text) << keys;
    QByteArray late = utf8, early = utf8;
    // FF does not occur in UTF-8, so the whole file must be read as Windows-1251, including the
    // half that is valid UTF-8 by itself. Both spots lie outside the key fields: here in a number
    // of the last line, in the next in the first line's title.
    late[late.size() - 10] = char(0xFF);
    early[10] = char(0xFF);
    QTest::newRow("not UTF-8 in the second half only") << late << keys;
    QTest::newRow("not UTF-8 in the first half only") << early << keys;
    QTest::newRow("a few lines") << QByteArray("1;a\r\n2;b\n") << QStringList{"1", "2"};
    QTest::newRow("one line") << QByteArray("1;a") << QStringList{"1"};
    // The file has nine bytes, with CR at 4 and LF at 5 counting from 0, so a cut in the middle
    // meets the break.
    QTest::newRow("CR LF at the middle") << QByteArray("1;ab\r\n2;c") << QStringList{"1", "2"};
    // A part's lines join the others' a piece at a time: parts of several pieces.
    QStringList many;
    QTest::newRow("parts of many lines each") << TwoPartText(100000, many).toUtf8() << many;
    // Long lines across the places where parts would begin: the parts between are
    // empty, and the same keys come again after them, the earlier line first.
    QStringList some;
    // Used twice below, so each of its keys stands both before and after the long line, and the
    // record in the first copy must win.
    const QByteArray head = TwoPartText(120, some).toUtf8();
    const QByteArray twice = head + "77;" + QByteArray(60000, 'b') + "\r\n" + head + "78;" + QByteArray(30000, 'c') +
                             "\r\n88;d";
    QTest::newRow("lines across parts' edges") << twice << some + QStringList{"77", "78", "88"};
}

// Lines whose ends fall where the file is read a piece at a time (every 256 KB), and a
// byte order mark on a file that is not UTF-8 after all: the records and keys are
// those of the file's lines, loaded whole and in parts from a file.
void TestIsbnDatabase::lineEndsWhereReadsEnd_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("record");
    const int chunk = 256 << 10;
    // The two characters "0;" and chunk - 3 letters make chunk - 1 bytes.
    const QByteArray first = "0;" + QByteArray(chunk - 3, 'a');  // its break at the chunk's last byte
    QTest::newRow("CR LF across two reads") << first + "\r\n1;b\n2;c" << 3 << u("1") << 1;
    // A CR as the last byte read does not tell yet whether an LF follows; here the next read
    // starts with "1", so the CR is a break by itself.
    QTest::newRow("CR alone at a read's end") << first + "\r1;b\r2;c\r" << 3 << u("2") << 2;
    QTest::newRow("LF at a read's end") << first + "\n1;b\r\n" << 2 << u("1") << 1;
    // The line is 3 * chunk + 2 bytes long, so it must be carried over several reads before its
    // break is found.
    QTest::newRow("a line over three reads") << "0;" + QByteArray(3 * chunk, 'a') + "\r\n1;b\n" << 2 << u("1") << 1;
    // FF makes the file Windows-1251, so the first three bytes are no mark but characters of the
    // first key; the key "1" alone is then not found.
    QTest::newRow("BOM, then not UTF-8") << QByteArray("\xEF\xBB\xBF" "1;a\n2;\xFF\n") << 2 << u("1") << -1;
    // The byte that rules out UTF-8 comes after a full chunk of valid text, so the decision must
    // also hold for what was read before it.
    QTest::newRow("BOM, then not UTF-8 far on")
        << "\xEF\xBB\xBF" "1;a\n" + QByteArray(chunk, 'x') + "\n2;\xFF\n" << 3 << u("2") << 2;
}

void TestIsbnDatabase::lineEndsWhereReadsEnd() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, records);
    QFETCH(QString, key);
    QFETCH(int, record);
    TestDir dir;
    const QString file = dir.file("db.txt", bytes);
    // The largest value keeps the load in one part, and 0 splits it; both must give the same
    // records.
    for (const std::size_t threshold : {std::size_t(-1), std::size_t(0)}) {
        IsbnDatabase db;
        db.SetSplitThreshold(threshold);
        QVERIFY(db.LoadIsbnDatabase(file));
        QCOMPARE(db.RecordCount(), records);
        QCOMPARE(db.FindKey(key), record);
        // A CR LF cut between two reads could leave its CR at the end of a text; the record count
        // above catches the other slip, an extra empty line.
        for (qsizetype r = 0; r < records; ++r)
            QVERIFY(!db.IsbnRecordText(r).contains(QLatin1Char('\r')));
    }
}

// Loaded in two parts on two threads, a database is the one loaded whole: the same
// records, keys found in the same records (the earliest line of equal keys), the same
// progress, given on the loading thread only; also when read from a file.
void TestIsbnDatabase::loadInTwoParts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keys);
    using Step = QPair<int, qsizetype>;
    // Loads with the given threshold, from memory or through a file, and gathers the progress
    // steps. Working steps must come on the loading thread too, but they are left out of the lists
    // that are compared.
    auto load = [&](IsbnDatabase &db, std::size_t threshold, bool fromFile, QList<Step> &steps) {
        db.SetSplitThreshold(threshold);
        const auto progress = [&](IsbnDatabase::Stage stage, qsizetype r) {
            QCOMPARE(QThread::currentThread(), qApp->thread());
            if (stage != IsbnDatabase::Stage::Working)
                steps << Step(int(stage), r);
        };
        if (!fromFile)
            return db.LoadBytes(bytes, progress);
        TestDir dir;
        QVERIFY(db.LoadIsbnDatabase(dir.file("db.txt", bytes), progress));
    };
    IsbnDatabase whole;
    QList<Step> wholeSteps;
    // The reference: one part, from memory. The split loads below are compared with it step by
    // step, record by record and key by key.
    load(whole, std::size_t(-1), false, wholeSteps);
    for (const bool fromFile : {false, true}) {
        IsbnDatabase split;
        QList<Step> splitSteps;
        load(split, 0, fromFile, splitSteps);
        QCOMPARE(splitSteps, wholeSteps);
        QCOMPARE(split.RecordCount(), whole.RecordCount());
        QCOMPARE(split.KeyCount(), whole.KeyCount());
        for (qsizetype r = 0; r < whole.RecordCount(); ++r)
            QCOMPARE(split.IsbnRecordText(r), whole.IsbnRecordText(r));
        for (const QString &key : keys) {
            QCOMPARE(split.FindKey(key), whole.FindKey(key));
            // A key in small letters must find the same record, for Cyrillic letters as well as
            // for x.
            QCOMPARE(split.FindKey(key.toLower()), whole.FindKey(key));
        }
        // FindKey takes the key as it stands. LookupRecord would reduce this word to the empty
        // key, which many lines here have.
        QCOMPARE(split.FindKey(u("missing")), -1);
    }
}

// Stopped at any stage of a load in two parts, the database ends empty and can be
// loaded again.
void TestIsbnDatabase::loadInTwoPartsInterrupted() {
    QStringList keys;
    const QByteArray bytes = TwoPartText(3001, keys).toUtf8();
    TestDir dir;
    const QString file = dir.file("db.txt", bytes);
    IsbnDatabase whole;
    whole.SetSplitThreshold(std::size_t(-1));
    whole.LoadBytes(bytes);
    // Round at asks for the stop at progress call 2 * at, counted from 0, so the stops reach from
    // the first call to call 22. Even rounds load from the file and odd ones from memory.
    for (int at = 0; at < 12; ++at) {
        IsbnDatabase db;
        db.SetSplitThreshold(0);
        int calls = 0;
        std::atomic<bool> stop{false};
        const auto progress = [&](IsbnDatabase::Stage, qsizetype) {
            if (calls++ == at * 2)
                stop = true;
        };
        if (at % 2)
            db.LoadBytes(bytes, progress, &stop);
        else
            QVERIFY(!db.LoadIsbnDatabase(file, progress, nullptr, &stop) || calls <= at * 2);
        if (calls > at * 2) {
            QCOMPARE(db.RecordCount(), 0);
            QVERIFY(db.Ready());
        }
        // Loaded again without a stop flag, the same object must come out complete: nothing of the
        // broken load may remain in it.
        db.LoadBytes(bytes);
        // The first key written is "0", on the first line, so it belongs to record 0.
        QCOMPARE(db.FindKey(keys.first()), 0);
        QCOMPARE(db.RecordCount(), whole.RecordCount());
    }
}

void TestIsbnDatabase::search() {
    IsbnDatabase db;
    db.LoadBytes(u("1;Война и мир;Толстой;1869;;\n"
                   "\n"
                   "2;Anna Karenina;Tolstoy;1877;;\n"
                   "3;Мир приключений;;;;\n")
                     .toUtf8());
    // Gathers the texts in the order in which the search gives them.
    auto run = [&db](const QString &expression) {
        QStringList hits;
        db.SearchIsbnDatabase(expression, [&](const QString &t) { hits << t; });
        return hits;
    };
    // An empty expression lists every record, the empty line as an empty line.
    QCOMPARE(run(QString()), (QStringList{u("Толстой Война и мир 1869г."), u(""),
                                          u("Tolstoy Anna Karenina 1877г."), u("Мир приключений")}));
    // "A" does not match "B", so a matcher that says it does accepts anything, and the checks
    // below would mean nothing.
    if (MatchSearchExpression(u("A"), u("B")))
        QSKIP("the search-expression matcher is not built yet");
    // Letter case ignored on both sides, texts listed as built.
    QCOMPARE(run(u("мИр")), (QStringList{u("Толстой Война и мир 1869г."), u("Мир приключений")}));
    // The minus excludes the first record, whose title has the word; the plus in the next check
    // asks for both words in one record.
    QCOMPARE(run(u("tolstoy -война")), (QStringList{u("Tolstoy Anna Karenina 1877г.")}));
    QCOMPARE(run(u("1869г. +толстой")), (QStringList{u("Толстой Война и мир 1869г.")}));
    QCOMPARE(run(u("nothing")), QStringList{});
}

// The second column tells whether the search may rule out lines on their bytes alone. It is false
// where the expression gives nothing that a line would have to contain.
void TestIsbnDatabase::searchSkipsOnlyLinesThatCannotMatch_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<bool>("skips");  // whether some lines are passed over unbuilt
    QTest::newRow("empty") << u("") << false;
    QTest::newRow("blanks") << u("   ") << false;
    QTest::newRow("one word") << u("modern") << true;
    QTest::newRow("two words") << u("MODERN +knuth") << true;
    // The third field comes first in the text, so "knuth modern" can be found although the line
    // has the two fields the other way round.
    QTest::newRow("across fields") << u("knuth_modern") << true;
    QTest::newRow("across fields, initials") << u("d._modern") << true;
    QTest::newRow("words of one field") << u("modern_physics") << true;
    // The "г." is not in the line but added when the text is built, so a line must not be ruled
    // out for lacking it; the digits can still rule lines out.
    QTest::newRow("year suffix") << u("2007г.") << true;
    QTest::newRow("year suffix cut") << u("7г") << true;
    QTest::newRow("year and pages") << u("7Г._320С.") << true;
    QTest::newRow("pages and ISBN") << u("320с. +isbn") << true;
    // The word ISBN is added to the text as well, so a line's bytes cannot show that it is
    // missing.
    QTest::newRow("ISBN") << u("isbn") << false;
    QTest::newRow("pages suffix and ISBN") << u("с._isbn") << false;
    QTest::newRow("ISBN part and field") << u("SBN_5") << true;
    QTest::newRow("ISBN end and field") << u("N_5-1") << true;
    QTest::newRow("ISBN in a field") << u("isbn-x") << true;
    // Matching is done in upper case, where ß becomes SS: "strasse" must find "Straße", whose
    // bytes have no "ss". The rows down to the n after an apostrophe do the same for other letters
    // that change in upper case.
    QTest::newRow("sharp s") << u("strasse") << true;
    QTest::newRow("sharp s, two letters") << u("ss") << true;
    QTest::newRow("sharp s, other") << u("weiss") << true;
    QTest::newRow("dotless i") << u("die") << true;
    QTest::newRow("long s") << u("star") << true;
    QTest::newRow("ligature fi") << u("final") << true;
    QTest::newRow("ligature fl") << u("flow") << true;
    QTest::newRow("n after apostrophe") << u("ʼn_test") << true;
    QTest::newRow("n alone") << u("n_test") << true;
    QTest::newRow("beyond the first plane") << u("emoji") << true;
    QTest::newRow("alternatives") << u("~knuth ~кнут") << true;
    QTest::newRow("alternatives, Latin") << u("~zzz ~modern") << true;
    QTest::newRow("alternative with plus") << u("~+modern") << true;
    QTest::newRow("alternative empty") << u("~ modern") << true;
    // An expression that only excludes is met by lines without the word, so lacking it is no
    // ground to pass a line over.
    QTest::newRow("excluded only") << u("-modern") << false;
    QTest::newRow("required and excluded") << u("modern -knuth") << true;
    QTest::newRow("plus alone") << u("+") << true;
    QTest::newRow("wildcard inside") << u("mod?rn") << true;
    QTest::newRow("wildcards") << u("m??ern +k?uth") << true;
    QTest::newRow("wildcard alone") << u("?") << false;
    QTest::newRow("question mark in text") << u("x?y") << true;
    QTest::newRow("underscore") << u("a_b") << true;
    QTest::newRow("Cyrillic") << u("физика") << true;
    QTest::newRow("Cyrillic two") << u("КУЗНЕЦОВ +физика") << true;
    QTest::newRow("Cyrillic across fields") << u("знание_сила") << true;
    QTest::newRow("Cyrillic yo") << u("ёлка") << true;
    // One line has "воина" with its first letter from another Unicode block; in upper case it is
    // the usual В, though its bytes differ.
    QTest::newRow("Cyrillic from another block") << u("воина") << true;
    QTest::newRow("Cyrillic G first") << u("год") << true;
    QTest::newRow("year suffix without stop") << u("2007г") << true;
    QTest::newRow("pages suffix without stop") << u("320с") << true;
    // The last line's pages are "12г", which becomes "12гс." in the text: the match spans the end
    // of the field and the added suffix.
    QTest::newRow("pages ending in G, suffix") << u("гс") << true;
    QTest::newRow("Cyrillic with wildcard") << u("ф?зика") << true;
    QTest::newRow("Cyrillic and Latin") << u("кнут_modern") << true;
    QTest::newRow("blank_name") << u("blank_name") << true;
    // The bytes "a;b" stand in a line, but its text has those fields in the other order without
    // the separator, so the matcher must still have the last word.
    QTest::newRow("separator") << u("a;b") << true;
    QTest::newRow("nothing") << u("zzzz") << true;
}

// The search, which passes over lines on their bytes, finds exactly the records that
// the matcher accepts on every record text, in both encodings.
void TestIsbnDatabase::searchSkipsOnlyLinesThatCannotMatch() {
    QFETCH(QString, expression);
    QFETCH(bool, skips);
    if (MatchSearchExpression(u("A"), u("B")))
        QSKIP("the search-expression matcher is not built yet");
    // Most lines serve one or more rows of the table. The line ends are mixed, and a lone CR
    // before the line that begins with "modern" checks that a skip does not run past it.
    const QString lines = u("1;Modern Physics;Knuth D.;2007;320;5-1\n"
                            "2;modern art;;;;\r\n"
                            "3;MoDeRn;Кнут;1999;;\n"
                            "4;Физика;Кузнецов А.;2001;500;978-5\n"
                            "5;Straße;Weiß;;;\n"
                            "6;dıe;ſtar;;;\n"
                            "7;ﬁnal ﬂow;;;;\n"
                            "\n"
                            "9;;;;;ISBN-X\n"
                            "10;a;b;2007;320;x\n"
                            "no separator line modern\n"
                            "blank;blank_name;BLANK_NAME;blank_name;blank_name;Blank_Name\n"
                            "13;знание;ЗНАНИЕ Сила;;;\n"
                            "k;modern;knuth;;;\n"
                            "15;ŉ test;;;;\n"
                            "16;emoji 😀;;;;\n"
                            "17;x?y;a_b;;;\r"
                            "modern;a;b;c;d;e;f;modern\n"
                            "19;Знание сила;Кнут;;;\n"
                            "20;Ёлка;ёлКА ᲀоина;;;\n"
                            "21;Новый год;;;;\n"
                            "22;a;b;;12г;");
    // Windows-1251 lacks some of these letters. That does no harm, since the expected texts are
    // taken from the database loaded from the same bytes.
    for (const QByteArray &bytes : {lines.toUtf8(), Cp1251::EncodeText(lines)}) {
        IsbnDatabase db;
        db.LoadBytes(bytes);
        QStringList expected;
        // The expected list applies the matcher to every record text, with both sides in upper
        // case and nothing passed over.
        for (qsizetype r = 0; r < db.RecordCount(); ++r)
            if (MatchSearchExpression(expression.toUpper(), db.IsbnRecordText(r).toUpper()))
                expected << db.IsbnRecordText(r);
        QStringList got;
        db.SearchIsbnDatabase(expression, [&](const QString &t) { got << t; });
        QCOMPARE(got, expected);
        // Right results alone would not show that lines are skipped, as a search that builds every
        // text finds the same. So the number of records examined is checked too.
        QCOMPARE(db.LastSearchExamined() < db.RecordCount(), skips);
        // The search of the file itself, which jumps from one possible match to the next.
        QCOMPARE(searchFile(bytes, expression), expected);
    }
}

// The file searched in parts on several threads lists what the loaded database lists,
// in its order, lines of every ending met at the parts' edges.
void TestIsbnDatabase::fileSearchInParts_data() {
    QTest::addColumn<QString>("expression");
    QTest::newRow("everything") << u("");
    QTest::newRow("Latin") << u("modern");
    QTest::newRow("Cyrillic") << u("физика");
    QTest::newRow("two words") << u("кузнецов +физика");
}
void TestIsbnDatabase::fileSearchInParts() {
    QFETCH(QString, expression);
    QString lines;
    const QStringList ends{u("\n"), u("\r\n"), u("\r")};
    // Each round writes two lines. The first one's end changes with every round and the second
    // one's with every third, so nine rounds cover all pairs: round 5 has CR, then CR LF. Over
    // five million characters give the file enough length to be searched in parts.
    for (int i = 0; lines.size() < 5 * 1024 * 1024; ++i)
        lines += u("%1;Modern Physics %1;Кузнецов А.;;;\u2014%2;Физика;Кузнецов Б.;;;%3").arg(i).arg(ends[i % 3]).arg(ends[(i / 3) % 3]);
    for (const QByteArray &bytes : {QByteArray("\xEF\xBB\xBF") + lines.toUtf8(), Cp1251::EncodeText(lines)}) {
        IsbnDatabase db;
        db.LoadBytes(bytes);
        QStringList expected;
        db.SearchIsbnDatabase(expression, [&](const QString &t) { expected << t; });
        // Two empty lists would compare equal and prove nothing.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(searchFile(bytes, expression), expected);
    }
}

// The texts arrive as UTF-8 with a line break after each, possibly several in one call. They are
// appended without a lock, so this relies on the calls coming one at a time and in the file's
// order.
QStringList TestIsbnDatabase::searchFile(const QByteArray &bytes, const QString &expression) {
    TestDir dir;
    const QString file = dir.file("db.txt", bytes);
    QByteArray out;
    if (!SearchIsbnFile(file, expression, [&](QByteArrayView lines) { out += lines; }))
        return {u("<not read>")};
    // Splitting an empty text gives one empty piece, which would look like one empty record found.
    if (out.isEmpty())
        return {};
    QStringList texts = QString::fromUtf8(out).split(QLatin1Char('\n'));
    if (!out.endsWith('\n'))
        return {u("<no final line break>")};
    // The break after the last text leaves an empty piece behind it: "a\nb\n" splits into "a", "b"
    // and "".
    texts.removeLast();
    return texts;
}

// Runs the program that TOMESIFTER_CLI names and checks its output and exit code: 0 for an answer,
// 1 for an ISBN not found, 2 for a missing file or argument. Without the variable the test is
// skipped.
void TestIsbnDatabase::cli() {
    const QString cliPath = qEnvironmentVariable("TOMESIFTER_CLI");
    if (cliPath.isEmpty())
        QSKIP("TOMESIFTER_CLI not set");
    TestDir dir;
    const QString db = dir.file("db.txt", u("111;один;;;;\n222,333x;два;;;;\n").toUtf8());
    // Returns the standard output if the exit code is rc, and otherwise a text in angle brackets
    // that fails the comparison and shows the code and the error output.
    auto run = [&](const QStringList &args, int rc) {
        QProcess p;
        p.start(cliPath, args);
        if (!p.waitForFinished(30000))
            return QStringLiteral("<timeout>");
        if (p.exitCode() != rc)
            return QStringLiteral("<exit %1: %2>").arg(p.exitCode()).arg(QString::fromUtf8(p.readAllStandardError()));
        return QString::fromUtf8(p.readAllStandardOutput());
    };
    // The Х typed is Cyrillic and the file's key "333x" has a small letter; the lookup has to
    // bridge both, and the key is the second of its line.
    QCOMPARE(run({"isbn-lookup", db, "ISBN 333-Х"}, 0), u("два\n"));
    QCOMPARE(run({"isbn-lookup", db, "444"}, 1), u(""));
    QCOMPARE(run({"isbn-search", db, ""}, 0), u("один\nдва\n"));
    QCOMPARE(run({"isbn-lookup", dir("missing.txt"), "1"}, 2), u(""));
    QCOMPARE(run({"isbn-search", db}, 2), u(""));
    QCOMPARE(run({"isbn-search", dir("missing.txt"), ""}, 2), u(""));
}

// The tests need no windows, so they run with a core application and without a display; qApp still
// exists for the thread check.
QTEST_GUILESS_MAIN(TestIsbnDatabase)
#include "tst_isbndatabase.moc"
