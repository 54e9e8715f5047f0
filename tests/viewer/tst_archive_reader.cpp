// The archive reader: files listed and read back from the archives it writes itself, and
// the archives that must not be read: encrypted, broken, or unpacking to far more than
// they hold.
#include "tests/viewer/ArchiveFixtures.h"
#include "viewer/ArchiveReader.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using ArchiveFixtures::WriteArchive;

// Checks the archive reader against archives made on the spot in a temporary folder that goes when
// the test function returns. The first test writes two files in each format, lists them, then
// passes the listed names back to the reader, so the listing and the reading have to agree on
// non-Latin names. The second builds one bad archive for each kind and asks for the same file by
// both ways of reading, in memory and through a descriptor. Both ways must fail with the same
// reason, and the reason separates a password, too much data and damage.
class TestArchiveReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsWhatItHolds_data();
    void readsWhatItHolds();
    void refuses_data();
    void refuses();
};

void TestArchiveReader::readsWhatItHolds_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("zip") << QByteArray("zip");
    QTest::newRow("7z") << QByteArray("7zip");
    QTest::newRow("rar") << QByteArray("rar");
}

// Every file listed in order with its size, each read back whole, into memory and into a
// memory file alike; a name it does not hold is not found.
void TestArchiveReader::readsWhatItHolds() {
    QFETCH(QByteArray, format);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.arc");
    // The pattern is 11 bytes long, so the book is 55,000 bytes, and a read that stops after a
    // first block would fail the comparison below.
    const QByteArray book = QByteArray("%DJVU-like ").repeated(5000);
    QVERIFY(ArchiveFixtures::WriteArchive(path, format.constData(),
                         {{"Книга/Пушкин.djvu", book}, {"Книга/Пушкин.djvu.NameBook", "Пушкин А. - Стихи\r\n"}}));
    QFile head(path);
    QVERIFY(head.open(QIODevice::ReadOnly));
    // The first 16 bytes have to be enough to recognise each of the three formats; the file's name
    // gives no help, as its extension is .arc.
    QVERIFY(ArchiveReader::LooksLikeArchive(head.read(16)));

    const ArchiveReader::Listing list = ArchiveReader::List(path);
    QCOMPARE(list.failure, ArchiveReader::Failure::None);
    QCOMPARE(list.entries.size(), 2);
    QCOMPARE(list.entries[0].name, "Книга/Пушкин.djvu");
    QCOMPARE(list.entries[1].name, "Книга/Пушкин.djvu.NameBook");
    // A size of -1 is accepted as well as the true one, so callers cannot count on the listing to
    // tell the size.
    QVERIFY(list.entries[0].size == book.size() || list.entries[0].size == -1);

    QByteArray read;
    ArchiveReader::Failure failure;
    QVERIFY(ArchiveReader::Read(path, list.entries[0].name, &read, &failure));
    QCOMPARE(read, book);
    const int fd = ArchiveReader::ReadToMemoryFile(path, list.entries[1].name, &failure);
    QVERIFY(fd >= 0);
    QFile memory;
    // The descriptor belongs to the caller. AutoCloseHandle passes it to the QFile, which closes
    // it. The read starts at the current position, so the file must be handed over rewound to its
    // start.
    QVERIFY(memory.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle));
    QCOMPARE(memory.readAll(), QByteArray("Пушкин А. - Стихи\r\n"));

    QVERIFY(!ArchiveReader::Read(path, "Книга/нет.djvu", &read, &failure));
    QCOMPARE(failure, ArchiveReader::Failure::NotFound);
}

void TestArchiveReader::refuses_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("failure");
    QTest::newRow("password") << "password" << int(ArchiveReader::Failure::Password);
    QTest::newRow("bomb: a thousand times its size") << "bomb" << int(ArchiveReader::Failure::TooLarge);
    QTest::newRow("past the byte limit") << "bytes" << int(ArchiveReader::Failure::TooLarge);
    QTest::newRow("truncated") << "truncated" << int(ArchiveReader::Failure::Damaged);
    QTest::newRow("random bytes") << "random" << int(ArchiveReader::Failure::Damaged);
}

// Nothing of an archive that must not be read comes out, in memory or in a memory file.
void TestArchiveReader::refuses() {
    QFETCH(QString, kind);
    QFETCH(int, failure);
    QTemporaryDir dir;
    const QString path = dir.filePath("a.zip");
    ArchiveReader::Limits limits;
    // One repeat is 25 bytes in UTF-8, so the text is 500,000 bytes: five times the limit of
    // 100,000 that the "bytes" row sets, while the other rows keep the default limits.
    const QByteArray text = QByteArray("Глава первая. ").repeated(20000);
    if (kind == "password") {
        if (!ArchiveFixtures::WriteArchive(path, "zip", {{"a.pdf", text}}, "secret"))
            QSKIP("this libarchive writes no encrypted ZIP");
    } else if (kind == "bomb") {
        // Eight MiB of zeros deflate to a few KiB, so it is the ratio of unpacked to packed size
        // that gives this archive away.
        QVERIFY(ArchiveFixtures::WriteArchive(path, "zip", {{"a.pdf", QByteArray(8 << 20, '\0')}}));
    } else if (kind == "bytes") {
        QVERIFY(ArchiveFixtures::WriteArchive(path, "zip", {{"a.pdf", text}}));
        limits.maxBytes = 100000;
    } else if (kind == "truncated") {
        QVERIFY(ArchiveFixtures::WriteArchive(path, "zip", {{"a.pdf", text}}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        // A ZIP keeps its central directory at the end, so the cut takes away the directory as
        // well as part of the data.
        QVERIFY(f.resize(f.size() / 2));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QByteArray noise(50000, '\0');
        // The noise comes from a formula, starting 13, 151, so each run tests the same bytes and a
        // failure can be repeated.
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + 13) % 251);
        f.write(noise);
    }
    QByteArray read;
    ArchiveReader::Failure got;
    QVERIFY(!ArchiveReader::Read(path, "a.pdf", &read, &got, nullptr, limits));
    QCOMPARE(int(got), failure);
    // The buffer starts empty, so this shows that a read which fails midway leaves no partial text
    // behind.
    QVERIFY(read.isEmpty());
    QCOMPARE(ArchiveReader::ReadToMemoryFile(path, "a.pdf", &got, nullptr, limits), -1);
    QCOMPARE(int(got), failure);
}

// Nothing here draws or opens a window, so a core application without a display is enough.
QTEST_GUILESS_MAIN(TestArchiveReader)
#include "tst_archive_reader.moc"
