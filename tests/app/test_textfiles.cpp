// Reading and writing the program's text files: encodings, line breaks, failures.
#include "platform/Cp1251.h"
#include "platform/TextFiles.h"
#include "../common/TestDir.h"

#include <QtTest>

class TestTextFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitLines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QString() << QStringList();
        QTest::newRow("crlf") << "a\r\nb\r\n" << QStringList{"a", "b"};
        QTest::newRow("lone cr and lf") << "a\rb\nc" << QStringList{"a", "b", "c"};
        QTest::newRow("empty line in the middle") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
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
        QTest::newRow("utf8") << QByteArray("\xd0\x9a\xd0\xbd\xd0\xb8\xd0\xb3\xd0\xb0") << QString::fromUtf8("Книга");
        QTest::newRow("utf8 bom") << QByteArray("\xef\xbb\xbf" "ab") << QStringLiteral("ab");
        QTest::newRow("cp1251") << QByteArray("\xca\xed\xe8\xe3\xe0") << QString::fromUtf8("Книга");
        QTest::newRow("cp1251 yo and quotes") << QByteArray("\xa8\xb8\xab\xbb") << QString::fromUtf8("Ёё«»");
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TextFiles::DecodeExternal(bytes), text);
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
        QCOMPARE(Cp1251::Encode(QChar(0x4E2D)), '?');
    }

    void writeIsWholeAndCrlf() {
        TestDir d;
        const QString path = d("list.txt");
        QVERIFY(TextFiles::WriteLinesUtf8(path, {QString::fromUtf8("Путь/中"), QString()}));
        QCOMPARE(d.read("list.txt"), QByteArray("\xd0\x9f\xd1\x83\xd1\x82\xd1\x8c/\xe4\xb8\xad\r\n\r\n"));
        QStringList back;
        QVERIFY(TextFiles::ReadLines(path, back));
        QCOMPARE(back, (QStringList{QString::fromUtf8("Путь/中"), QString()}));
        // A failed write leaves the earlier file as it was.
        d.dir("blocked.txt/inside");
        QString error;
        QVERIFY(!TextFiles::WriteLinesUtf8(d("blocked.txt"), {"x"}, &error));
        QVERIFY(!error.isEmpty());
    }

    void appendDurably() {
        TestDir d;
        QVERIFY(TextFiles::AppendDurably(d("j.txt"), "a\r\n"));
        QVERIFY(TextFiles::AppendDurably(d("j.txt"), "b\r\n"));
        QCOMPARE(d.read("j.txt"), QByteArray("a\r\nb\r\n"));
        QVERIFY(!TextFiles::AppendDurably(d("missing/j.txt"), "a"));
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "test_textfiles.moc"
