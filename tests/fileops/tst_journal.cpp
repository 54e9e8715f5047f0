// The restore journal's line: written by delete and restore, split again by a click.
#include "fileops/RestoreJournal.h"

#include <QTest>

class TestJournal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void line_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("expected");
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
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
        const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
        QCOMPARE(RestoreJournal::Line(QStringLiteral("/d/a.pdf"), QStringLiteral("/h/a.pdf"), when, marker, locale),
                 expected);
    }

    void fields_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("a written line") << "/d/a.pdf;/h/a.pdf; 05.03.2024  07:08:09; СОРТИРОВКА ;"
                                        << QStringList{"/d/a.pdf", "/h/a.pdf", " 05.03.2024  07:08:09", " СОРТИРОВКА "};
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
        const QByteArray utf8 = QString::fromUtf8("/d/Книга.pdf;/h/Книга.pdf; x;").toUtf8() + del + ';';
        QTest::newRow("UTF-8") << utf8 << QString::fromUtf8(utf8) << utf8;
        QTest::newRow("Windows-1251, carried over")
            << QByteArray("/d/\xca\xed.pdf;/h/\xca\xed.pdf; x; \xd1\xce\xd0\xd2\xc8\xd0\xce\xc2\xca\xc0 ;")
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;")
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;").toUtf8();
        QTest::newRow("a path's own bytes, marker in UTF-8")
            << "/d/\xca\xed.pdf;/h/\xca\xed.pdf; x;" + del + ';'
            << QString::fromUtf8("/d/Кн.pdf;/h/Кн.pdf; x; СОРТИРОВКА ;") << "/d/\xca\xed.pdf;/h/\xca\xed.pdf; x;" + del + ';';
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
};

QTEST_GUILESS_MAIN(TestJournal)
#include "tst_journal.moc"
