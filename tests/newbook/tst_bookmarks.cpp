// CRC-32 and the bookmarks file.
#include "newbook/Bookmarks.h"
#include "platform/CRC32.h"
#include "platform/Cp1251.h"
#include "../common/TestDir.h"

#include <QProcess>
#include <QTest>

namespace {
// Crc32Update only carries the running register, so the caller supplies the start value and the
// final inversion. For empty input the register stays 0xFFFFFFFF and the XOR gives 0, as the
// "empty" row expects.
uint32_t crcOf(const QByteArray &bytes) {
    uint32_t c = 0xFFFFFFFFu;
    if (!bytes.isEmpty())
        Crc32Update(bytes.constData(), bytes.size(), c);
    return c ^ 0xFFFFFFFFu;
}
}  // namespace

// Qt Test runs the slots in this order and calls a _data slot before the test of the same name to
// fill its rows. The checksum comes first because the bookmark lines further down contain it.
class TestBookmarks : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void knownVectors_data();
    void knownVectors();
    void fileInBlocksMatchesWhole();
    void unopenableFile();
    void line_data();
    void line();
    void appendKeepsLinesByteForByte();
    void skippedDocuments();
    void unwritableBookmarks();
    void cli();
};

void TestBookmarks::knownVectors_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<uint>("crc");
    QTest::newRow("check value") << QByteArray("123456789") << 0xCBF43926u;
    QTest::newRow("empty") << QByteArray() << 0u;
    QTest::newRow("one a") << QByteArray("a") << 0xE8B7BE43u;
    QTest::newRow("fox") << QByteArray("The quick brown fox jumps over the lazy dog") << 0x414FA339u;
    QTest::newRow("32 zeros") << QByteArray(32, '\0') << 0x190A55ADu;
}

void TestBookmarks::knownVectors() {
    QFETCH(QByteArray, bytes);
    QFETCH(uint, crc);
    QCOMPARE(crcOf(bytes), crc);
    // Any split into pieces and any start offset give the same value.
    for (int cut = 0; cut <= bytes.size(); cut += 3) {
        // The register passes from the first call to the second without being inverted in between.
        // For "123456789" the cuts are 0, 3, 6 and 9, so an empty first piece and an empty second
        // piece are both tried.
        uint32_t c = 0xFFFFFFFFu;
        Crc32Update(bytes.constData(), cut, c);
        Crc32Update(bytes.constData() + cut, bytes.size() - cut, c);
        QCOMPARE(c ^ 0xFFFFFFFFu, crc);
    }
}

void TestBookmarks::fileInBlocksMatchesWhole() {
    TestDir dir;
    // The 13 extra bytes leave a short tail after any power-of-two block size from 16 bytes up.
    // The i >> 9 term below shifts the pattern by one every 512 bytes, so neighbouring stretches
    // differ.
    QByteArray bytes(3 * 1024 * 1024 + 13, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 131 + (i >> 9)) & 0xFF);
    const QString path = dir.file("big.bin", bytes);
    // Both outputs start with values the call has to overwrite, so a result left unset fails the
    // checks.
    uint32_t crc = 1;
    bool readError = true;
    QVERIFY(Crc32OfFile(path, crc, readError));
    QVERIFY(!readError);
    QCOMPARE(crc, crcOf(bytes));
    // An empty file is a success with checksum 0, and crc still holds the big file's value before
    // this call.
    QVERIFY(Crc32OfFile(dir.file("empty.bin", QByteArray()), crc, readError));
    QCOMPARE(crc, 0u);
}

void TestBookmarks::unopenableFile() {
    uint32_t crc;
    bool readError;
    QString why;
    // The return value tells whether the file could be opened, while readError tells whether
    // reading it then failed. Only the first case is checked for a reason text here.
    QVERIFY(!Crc32OfFile(QStringLiteral("/nonexistent/x.pdf"), crc, readError, &why));
    QVERIFY(!why.isEmpty());
    // A folder opens but cannot be read: a read error, not a checksum.
    TestDir dir;
    QVERIFY(Crc32OfFile(dir.path(), crc, readError));
    QVERIFY(readError);
}

void TestBookmarks::line_data() {
    QTest::addColumn<uint>("crc");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty document, empty title") << 0u << qint64(0) << "" << QByteArray("00000000000;000000000000;");
    QTest::newRow("largest CRC unsigned") << 0xFFFFFFFFu << qint64(3) << "a;b"
                                          << QByteArray("04294967295;000000000003;a;b");
    // Twelve digits is a minimum width: a shorter size is padded with zeros, a longer one is
    // written whole and not cut.
    QTest::newRow("size beyond twelve digits") << 1u << qint64(1234567890123) << "x"
                                               << QByteArray("00000000001;1234567890123;x");
    // CR and LF each become one space, so CR LF gives two spaces and the lone LF one.
    QTest::newRow("a line break in the title stays one line")
        << 2u << qint64(3) << "a\r\nb\nc" << QByteArray("00000000002;000000000003;a  b c");
    QTest::newRow("Cyrillic in Windows-1251") << 7u << qint64(3) << QStringLiteral("Физика")
                                              << QByteArray("00000000007;000000000003;") + Cp1251::EncodeText(QStringLiteral("Физика"));
}

void TestBookmarks::line() {
    QFETCH(uint, crc);
    QFETCH(qint64, size);
    QFETCH(QString, title);
    QFETCH(QByteArray, line);
    QCOMPARE(BookmarkLine(crc, size, title), line);
}

void TestBookmarks::appendKeepsLinesByteForByte() {
    TestDir dir;
    const QString doc = dir.file("doc.pdf", "123456789");
    // Windows-1251 and stray bytes, LF-only and CR-only endings, no break after the last.
    const QByteArray old = QByteArray("first \xd4\xe8\xe7\n\x98odd\rthird");
    const QString marks = dir.file("marks.txt", old);
    // The document holds "123456789", whose CRC is 0xCBF43926, or 3421780262 in decimal. Padded to
    // eleven digits it becomes the 03421780262 of the expected lines.
    QCOMPARE(AddBookmark(doc, marks, QStringLiteral("Физика")), BookmarkResult::Added);
    QCOMPARE(AddBookmark(doc, marks, QString()), BookmarkResult::Added);
    // Only the line ends of the old text change: LF, CR and the missing last break all become CR
    // LF. The byte 0x98, which has no character in Windows-1251, must come through untouched.
    const QByteArray expected = QByteArray("first \xd4\xe8\xe7\r\n\x98odd\r\nthird\r\n") +
                                "03421780262;000000000009;" + Cp1251::EncodeText(QStringLiteral("Физика")) +
                                "\r\n03421780262;000000000009;\r\n";
    QCOMPARE(dir.read("marks.txt"), expected);
    // A missing bookmarks file is created.
    QCOMPARE(AddBookmark(doc, dir("new.txt"), "t"), BookmarkResult::Added);
    QCOMPARE(dir.read("new.txt"), QByteArray("03421780262;000000000009;t\r\n"));
}

void TestBookmarks::skippedDocuments() {
    TestDir dir;
    dir.file(".hidden.pdf", "x");
    dir.dir("folder.pdf");
    const QString marks = dir("marks.txt");
    // A missing file, a dot file and a folder are skipped, which is a different result from
    // Failed, and the bookmarks file is not even created.
    QCOMPARE(AddBookmark(dir("missing.pdf"), marks, "t"), BookmarkResult::Skipped);
    QCOMPARE(AddBookmark(dir(".hidden.pdf"), marks, "t"), BookmarkResult::Skipped);
    QCOMPARE(AddBookmark(dir("folder.pdf"), marks, "t"), BookmarkResult::Skipped);
    QVERIFY(!dir.exists("marks.txt"));
}

void TestBookmarks::unwritableBookmarks() {
    TestDir dir;
    const QString doc = dir.file("doc.pdf", "x");
    QString error;
    // Missing parent folders are not made for the bookmarks file; the call fails and fills in the
    // error text.
    QCOMPARE(AddBookmark(doc, dir("no/such/folder/marks.txt"), "t", &error), BookmarkResult::Failed);
    QVERIFY(!error.isEmpty());
}

void TestBookmarks::cli() {
    TestDir dir;
    const QString doc = dir.file("doc.pdf", "123456789");
    QProcess p;
    // The title is trimmed before it is written. TOMESIFTER_CLI has to hold the program's path, or
    // nothing starts.
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"),
            {"bookmark", doc, QStringLiteral("  Физика "), "--file", dir("m.txt")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 0);
    QCOMPARE(dir.read("m.txt"), QByteArray("03421780262;000000000009;") +
                                    Cp1251::EncodeText(QStringLiteral("Физика")) + "\r\n");
    // Exit code 1 means that the document could not be bookmarked, here because it is missing; 2
    // below means wrong arguments, here no --file.
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {"bookmark", dir("none.pdf"), "x", "--file", dir("m.txt")});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 1);
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), {"bookmark", doc, "x"});
    QVERIFY(p.waitForFinished());
    QCOMPARE(p.exitCode(), 2);
}

QTEST_GUILESS_MAIN(TestBookmarks)
#include "tst_bookmarks.moc"
