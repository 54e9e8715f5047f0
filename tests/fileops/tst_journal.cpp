// The restore journal's line: written by delete and restore, split again by a click.
#include "fileops/RestoreJournal.h"

#include <QTest>

// Checks the text format of the restore journal without touching a disk: building a line,
// splitting it at semicolons, decoding its bytes, and picking which semicolon separates the two
// paths. Qt Test runs each slot once per row of the slot with the same name plus _data, and QFETCH
// finds a column by its name and type, so both must change together. File existence comes from a
// list in the row, so the paths need not exist.
class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void line_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("expected");
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
        // The date follows the locale passed in, the marker does not: the same day is 05.03.2024
        // here and 05.03.24 in the German row, while both markers stay Russian.
        QTest::newRow("Russian desktop, deletion")
            << QLocale(QLocale::Russian, QLocale::Russia) << RestoreJournal::DeleteMarker()
            << "/d/a.pdf;/h/a.pdf; 05.03.2024  07:08:09; СОРТИРОВКА ;";
        QTest::newRow("German desktop, restore")
            << QLocale(QLocale::German, QLocale::Germany) << RestoreJournal::RestoreMarker()
            << "/d/a.pdf;/h/a.pdf; 05.03.24  07:08:09; ВОССТАНОВЛЕНИЕ ;";
    }
    void line() {
        QFETCH(QLocale, locale);
        QFETCH(QString, marker);
        QFETCH(QString, expected);
        // Must stay the moment spelled out in the expected strings, 5 March 2024, 07:08:09.
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
        QCOMPARE(RestoreJournal::Line(QStringLiteral("/d/a.pdf"), QStringLiteral("/h/a.pdf"), when, marker, locale),
                 expected);
    }

    void fields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("a written line") << "/d/a.pdf;/h/a.pdf; 05.03.2024  07:08:09; СОРТИРОВКА ;"
                                        << QStringList{"/d/a.pdf", "/h/a.pdf", " 05.03.2024  07:08:09", " СОРТИРОВКА "};
        // Fields cuts at every semicolon and knows nothing of paths, so two paths with one
        // semicolon each give four fields, and the leading spaces stay. Choosing the right pair is
        // left to RestoreCut.
        QTest::newRow("a path with ;") << "/d/a;b;/h/a;b; x; y;" << QStringList{"/d/a", "b", "/h/a", "b", " x", " y"};
        QTest::newRow("empty fields count") << ";;" << QStringList{"", ""};
        QTest::newRow("text after the last ; is no field") << "/d/a;tail" << QStringList{"/d/a"};
        QTest::newRow("no ;") << "/d/a.pdf" << QStringList();
    }
    void fields() {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(RestoreJournal::Fields(line), fields);
    }

    // A line of the file as the Restore tab shows it, and the bytes it is kept as.
    void lineText_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("kept");
        const QByteArray del = RestoreJournal::DeleteMarker().toUtf8();
        // The marker brings its own surrounding spaces, so only the closing semicolon is added.
        const QByteArray utf8 = QString::fromUtf8("/d/Книга.pdf;/h/Книга.pdf; x;").toUtf8() + del + ';';
        QTest::newRow("UTF-8") << utf8 << QString::fromUtf8(utf8) << utf8;
        // Here the marker is in Windows-1251 too, so the whole line is converted and kept as
        // UTF-8.
        QTest::newRow("Windows-1251, carried over")
            << QByteArray("/d/\xca\xed.pdf;/h/\xca\xed.pdf; x; \xd1\xce\xd0\xd2\xc8\xd0\xce\xc2\xca\xc0 ;")
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;")
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;").toUtf8();
        // A UTF-8 marker beside path bytes that are not UTF-8: the text is decoded for display,
        // but the bytes stay, since they are the file's real name.
        QTest::newRow("a path's own bytes, marker in UTF-8")
            << "/d/\xca\xed.pdf;/h/\xca\xed.pdf; x;" + del + ';'
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;") << "/d/\xca\xed.pdf;/h/\xca\xed.pdf; x;" + del + ';';
        // Byte 98 has no Windows-1251 letter and shows as U+FFFD. Keeping that text instead of the
        // bytes would lose the name.
        QTest::newRow("a byte without a letter, kept as it is")
            << QByteArray("/d/\xca\xed\x98;x;") << QString::fromUtf8("/d/Кн\uFFFD;x;") << QByteArray("/d/\xca\xed\x98;x;");
    }
    void lineText() {
        QFETCH(QByteArray, line);
        QFETCH(QString, text);
        QFETCH(QByteArray, kept);
        QCOMPARE(RestoreJournal::LineText(line), text);
        QCOMPARE(RestoreJournal::KeptBytes(line), kept);
    }

    // A path may hold ";": the line is restored only when one way of cutting it gives
    // a held file that is there and an original place that is free.
    void restoreCut_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QStringList>("there");  // what exists; a file each
        QTest::addColumn<QByteArray>("from");    // the cut chosen; empty: none
        QTest::addColumn<QByteArray>("to");
        // The date and marker fields that follow the two paths; the semicolons before them are the
        // candidates for the cut.
        const QByteArray tail = "; x; СОРТИРОВКА ;";
        QTest::newRow("no ; in the paths: its one cut, whatever is there")
            << "/d/a.pdf;/h/a.pdf" + tail << QStringList() << QByteArray("/d/a.pdf") << QByteArray("/h/a.pdf");
        // Three cuts are possible: after "/d/a", after "/d/a;b.pdf" and after "/d/a;b.pdf;/h/a".
        // Only the middle one leaves a held path that is in the list.
        QTest::newRow("; in the name, the held file there")
            << "/d/a;b.pdf;/h/a;b.pdf" + tail << QStringList{"/h/a;b.pdf"} << QByteArray("/d/a;b.pdf") << QByteArray("/h/a;b.pdf");
        QTest::newRow("; in a folder of the original place")
            << "/d;x/a.pdf;/h/a.pdf" + tail << QStringList{"/h/a.pdf"} << QByteArray("/d;x/a.pdf") << QByteArray("/h/a.pdf");
        QTest::newRow("the held file gone: none")
            << "/d/a;b.pdf;/h/a;b.pdf" + tail << QStringList() << QByteArray() << QByteArray();
        QTest::newRow("the original place taken: none")
            << "/d/a;b.pdf;/h/a;b.pdf" + tail << QStringList{"/h/a;b.pdf", "/d/a;b.pdf"} << QByteArray() << QByteArray();
        // Both "/h/y;/h/z" and "/h/z" are there, and both matching original places are free, so
        // nothing tells the cuts apart and neither is taken.
        QTest::newRow("two cuts answer: none")
            << "/d/x;/h/y;/h/z" + tail << QStringList{"/h/y;/h/z", "/h/z"} << QByteArray() << QByteArray();
    }
    void restoreCut() {
        QFETCH(QByteArray, line);
        QFETCH(QStringList, there);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        const auto exists = [&](const QByteArray &p) { return there.contains(QString::fromUtf8(p)); };
        RestoreJournal::Cut cut;
        // One lookup serves both questions, whether the held file is there and whether the
        // original place is taken.
        const bool chosen = RestoreJournal::RestoreCut(line, &cut, exists, exists);
        QCOMPARE(chosen, !from.isEmpty());
        // The cut is compared only after a success; the rows without one say nothing about its
        // contents.
        if (chosen) {
            QCOMPARE(cut.from, from);
            QCOMPARE(cut.to, to);
        }
    }
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
