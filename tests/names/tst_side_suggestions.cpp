// The name suggestions that a document's side files hold, read without any window.
#include "tests/common/TestDir.h"

#include "names/SideSuggestions.h"

#include <QtTest>

class TestSideSuggestions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void read_data();
    void read();
};

void TestSideSuggestions::read_data() {
    // side: the bytes of book.pdf.NameBook; "<none>" for no file, "<folder>" for a
    // folder of that name, which exists and cannot be read.
    QTest::addColumn<QByteArray>("side");
    QTest::addColumn<bool>("anyFile");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("unreadable");
    QTest::newRow("no side file") << QByteArray("<none>") << false << QStringList() << 0;
    QTest::newRow("empty file") << QByteArray() << true << QStringList() << 0;
    QTest::newRow("every line break, an empty line kept, <br> as it stands")
        << QByteArray("a<br>b\r\n\rc\nd") << true << QStringList{"a<br>b", "", "c", "d"} << 0;
    QTest::newRow("Windows-1251") << QByteArray("\xc2\xee\xe9\xed\xe0\n") << true << QStringList{"Война"} << 0;
    QTest::newRow("cannot be read") << QByteArray("<folder>") << true << QStringList() << 1;
}

void TestSideSuggestions::read() {
    QFETCH(QByteArray, side);
    QFETCH(bool, anyFile);
    QFETCH(QStringList, names);
    QFETCH(int, unreadable);
    TestDir dir;
    const QString doc = dir.file("book.pdf");
    dir.file("book.pdf.ISBN", "978-5-00-000000-0\n");  // a side file that suggests no name
    if (side == "<folder>")
        dir.dir("book.pdf.NameBook");
    else if (side != "<none>")
        dir.file("book.pdf.NameBook", side);

    const SideSuggestions found = ReadSideSuggestions(doc);
    QCOMPARE(found.anyFile, anyFile);
    QCOMPARE(found.names, names);
    QCOMPARE(found.unreadable.size(), unreadable);
    if (unreadable) {
        QCOMPARE(found.unreadable.first().file, doc + ".NameBook");
        QVERIFY(!found.unreadable.first().error.isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestSideSuggestions)
#include "tst_side_suggestions.moc"
