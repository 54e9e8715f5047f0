// Reading and writing the program's text files: encodings, line breaks, failures.
#include "platform/Cp1251.h"
#include "platform/NativeNames.h"
#include "platform/TextFiles.h"
#include "../common/TestDir.h"

#include <QtTest>

// Feeds bytes and text to the TextFiles, NativeNames and Cp1251 functions and compares the exact
// results, on disk as well as in memory. A slot whose name ends in _data fills a table, and Qt
// Test runs the slot of the same name once per row, where QFETCH takes the columns by name. Tests
// that touch the disk make a TestDir of their own, so no state passes from one to the next and
// their order does not matter.
class TestTextFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        // The break after the last line ends that line and opens no further one: two entries, not
        // a third empty one.
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone cr and lf") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty line in the middle") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        // CR and LF make one break in that order alone. Here LF ends "a" and CR then ends an empty
        // line.
        QTest::newRow("lf cr is two breaks") << "a\n\rb" << QStringList{"a", "", "b"};
    }
    void splitLines() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        QCOMPARE(TextFiles::SplitLines(text), lines);
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // These ten bytes would also decode as ten Windows-1251 characters, so UTF-8 has to win
        // wherever the bytes are valid UTF-8.
        QTest::newRow("utf8") << QByteArray("\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0") << QString::fromUtf8("Книга");
        // The literal is in two pieces because a and b are hex digits: written together, they
        // would be read as part of the last escape.
        QTest::newRow("utf8 bom") << QByteArray("\xef\xbb\xbf" "ab") << QStringLiteral("ab");
        // 0xCA opens a two-byte UTF-8 sequence, but 0xED cannot continue it. The bytes are not
        // UTF-8 and are read as Windows-1251.
        QTest::newRow("cp1251") << QByteArray("\xca\xed\xe8\xe3\xe0") << QString::fromUtf8("Книга");
        QTest::newRow("cp1251 yo and quotes") << QByteArray("\xa8\xb8\xab\xbb") << QString::fromUtf8("Ёё«»");
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFiles::DecodeExternal(bytes), text);
    }

    // The program's own files: each line in its own encoding, and written back so that
    // a line that could not be read is not damaged.
    void ownLines_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QByteArray>("writtenBack");
        const QByteArray utf8Line = QString::fromUtf8("/Книги/a.pdf").toUtf8();
        // The second line has no break in the file, yet gets one when written: writing ends each
        // line with CRLF.
        QTest::newRow("all UTF-8") << utf8Line + "\r\n" + utf8Line << QStringList{"/Книги/a.pdf", "/Книги/a.pdf"}
                                   << utf8Line + "\r\n" + utf8Line + "\r\n";
        // A line read as Windows-1251 comes back as UTF-8: the single byte 0xC0 is the Cyrillic
        // "А" and is written as two bytes.
        QTest::newRow("all Windows-1251") << QByteArray("/\xca\xed\xe8\xe3\xe8/a.pdf\r\n\xc0\r\n")
                                          << QStringList{"/Книги/a.pdf", "А"}
                                          << utf8Line + "\r\n" + QString::fromUtf8("А").toUtf8() + "\r\n";
        QTest::newRow("mixed: one foreign line spoils no other")
            << utf8Line + "\r\n/\xca\xed/b.pdf\r\n" << QStringList{"/Книги/a.pdf", "/Кн/b.pdf"}
            << utf8Line + "\r\n" + QString::fromUtf8("/Кн/b.pdf").toUtf8() + "\r\n";
        // 0x98 has no character in Windows-1251, so the text shows U+FFFD, from which the byte
        // could not be recovered. The line's other bytes stay in Windows-1251 too, next to a UTF-8
        // line.
        QTest::newRow("a 0x98 byte: that line kept as it was")
            << "/\xca\xed\x98.pdf\r\n" + utf8Line << QStringList{QString::fromUtf8("/Кн\uFFFD.pdf"), "/Книги/a.pdf"}
            << "/\xca\xed\x98.pdf\r\n" + utf8Line + "\r\n";
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf/a\r\n") << QStringList{"/a"} << QByteArray("/a\r\n");
    }
    void ownLines() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, texts);
        QFETCH(QByteArray, writtenBack);
        TestDir d;
        d.file("own.txt", file);
        QList<TextFiles::OwnLine> lines;
        QVERIFY(TextFiles::ReadOwnLines(d("own.txt"), lines));
        QStringList read;
        QList<QByteArray> bytes;
        for (const TextFiles::OwnLine &l : lines) {
            read << l.text;
            bytes << l.bytes;
        }
        QCOMPARE(read, texts);
        // What goes back to disk is the bytes kept with each line, not its text. Writing the text
        // would turn an unreadable byte into an encoded U+FFFD.
        QVERIFY(TextFiles::WriteRawLines(d("own.txt"), bytes));
        QCOMPARE(d.read("own.txt"), writtenBack);
    }

    // Names as bytes: shown part by part, and a name cut or left as shown keeps its bytes.
    void nativeNames_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("asTyped");  // a name the user was shown (or typed)
        QTest::addColumn<QByteArray>("back");  // the bytes that name gets
        const QByteArray book = QString::fromUtf8("Книга.pdf").toUtf8();
        QTest::newRow("UTF-8") << "/a/" + book << QString::fromUtf8("/a/Книга.pdf") << QString::fromUtf8("Книга.pdf") << book;
        // The encoding is chosen for each part of the path. Taken whole, the path is not valid
        // UTF-8, and reading it as Windows-1251 would garble the folder.
        QTest::newRow("Windows-1251 name in a UTF-8 folder")
            << QString::fromUtf8("/Папка").toUtf8() + "/\xca\xed.pdf" << QString::fromUtf8("/Папка/Кн.pdf")
            << QString::fromUtf8("Кн.pdf") << QByteArray("\xca\xed.pdf");
        QTest::newRow("cut at the separator") << QByteArray("1_=\xca\xed.pdf") << QString::fromUtf8("1_=Кн.pdf")
                                              << QString::fromUtf8("Кн.pdf") << QByteArray("\xca\xed.pdf");
        QTest::newRow("the foreign part cut off") << QByteArray("\xca_=Book.pdf") << QString::fromUtf8("К_=Book.pdf")
                                                  << "Book.pdf" << QByteArray("Book.pdf");
        // "Кот.pdf" is no piece of the shown "Кн.pdf", so there are no old bytes to keep and the
        // name is encoded as UTF-8.
        QTest::newRow("typed anew") << QByteArray("\xca\xed.pdf") << QString::fromUtf8("Кн.pdf") << QString::fromUtf8("Кот.pdf")
                                    << QString::fromUtf8("Кот.pdf").toUtf8();
    }
    void nativeNames() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        QFETCH(QString, asTyped);
        QFETCH(QByteArray, back);
        QCOMPARE(NativeNames::Display(bytes), shown);
        // The old name is the part after the last slash. Without a slash lastIndexOf gives -1, so
        // mid starts at 0 and takes the whole name.
        QCOMPARE(NativeNames::BytesFor(asTyped, bytes.mid(bytes.lastIndexOf('/') + 1)), back);
    }

    void cp1251RoundTrip() {
        for (int b = 0; b < 256; ++b) {
            if (b == 0x98)
                continue;  // the one byte without a character
            const QChar c = Cp1251::Decode(static_cast<unsigned char>(b));
            QVERIFY(Cp1251::Holds(c));
            QCOMPARE(static_cast<unsigned char>(Cp1251::Encode(c)), static_cast<unsigned char>(b));
        }
        QVERIFY(!Cp1251::Holds(QChar(0x4E2D)));
        // A character outside the table becomes '?', which looks the same as a real question mark;
        // Holds is what tells the two apart.
        QCOMPARE(Cp1251::Encode(QChar(0x4E2D)), '?');
        // A whole text decodes as its bytes one by one (the text goes through ICU):
        // every byte, the one without a character as U+FFFD.
        QByteArray all;
        QString expected;
        for (int b = 0; b < 256; ++b) {
            all.append(char(b));
            expected.append(Cp1251::Decode(static_cast<unsigned char>(b)));
        }
        QCOMPARE(Cp1251::DecodeText(all + all), expected + expected);
        QCOMPARE(expected.at(0x98), QChar(0xFFFD));
        // The question marks count UTF-16 units: one for 中 and two for the emoji, which is a
        // surrogate pair. The euro sign has a place at 0x88.
        QCOMPARE(Cp1251::EncodeText(QString::fromUtf8("a€中😀")), QByteArray("a\x88???"));
    }

    void writeIsWholeAndCrlf() {
        TestDir d;
        const QString path = d("list.txt");
        QVERIFY(TextFiles::WriteLinesUtf8(path, {QString::fromUtf8("Путь/中"), QString()}));
        QCOMPARE(d.read("list.txt"), QByteArray("\xd0\x9f\xd1\x83\xd1\x82\xd1\x8c/\xe4\xb8\xad\r\n\r\n"));
        QStringList back;
        QVERIFY(TextFiles::ReadLines(path, back));
        // The empty second line survives the round trip: it is stored as a bare CRLF and read back
        // as an entry.
        QCOMPARE(back, (QStringList{QString::fromUtf8("Путь/中"), QString()}));
        // A failed write leaves the earlier file as it was.
        d.dir("blocked.txt/inside");
        QString error;
        // A folder with something in it stands at the target path, so no file can take its place:
        // the call returns false and fills in the error text.
        QVERIFY(!TextFiles::WriteLinesUtf8(d("blocked.txt"), {"x"}, &error));
        QVERIFY(!error.isEmpty());
    }

    void appendDurably() {
        TestDir d;
        QVERIFY(TextFiles::AppendDurably(d("j.txt"), "a\r\n"));
        QVERIFY(TextFiles::AppendDurably(d("j.txt"), "b\r\n"));
        QCOMPARE(d.read("j.txt"), QByteArray("a\r\nb\r\n"));
        // The first append above creates the file, but a missing parent folder is not created and
        // the call fails.
        QVERIFY(!TextFiles::AppendDurably(d("missing/j.txt"), "a"));
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_textfiles.moc"
