// The small text rules shared by the whole program: trimming, space collapsing, letter tests.
#include "textmatch/TextRules.h"

#include <QTest>

// Pins the edge cases of trimming, space collapsing and letter tests with tables of input and
// expected result. Each _data() function fills the rows for the test named like it, which Qt Test
// then calls once per row. Many rows sit beside a boundary: code 32 for trimming, the plain space
// against the tab for collapsing, the ends of the alphabets for letters.
class TestTextRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void trimLow_data();
    void trimLow();
    void collapseSpaces_data();
    void collapseSpaces();
    void letters_data();
    void letters();
};

void TestTextRules::trimLow_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("spaces, tabs, line breaks and NUL") << QStringLiteral(" \t\r\n") + QChar(0) + "a b" + QChar(31) + " "
                                                     << "a b";
    QTest::newRow("inner blanks kept") << "a \t b" << "a \t b";
    // Only codes up to 32 go: the no-break space and the ideographic space stay.
    QTest::newRow("no-break space stays") << QStringLiteral("\u00a0a\u3000") << QStringLiteral("\u00a0a\u3000");
    QTest::newRow("DEL stays") << QStringLiteral("\u007fa") << QStringLiteral("\u007fa");
    QTest::newRow("only blanks") << " \t " << "";
    QTest::newRow("empty") << "" << "";
}

void TestTextRules::trimLow() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(TrimLow(in), out);
    // The range form over raw characters agrees.
    const char16_t *b = QStringView(in).utf16(), *e = b + in.size();
    // Both pointers move inward over the buffer of in, so in must stay unchanged until the result
    // is read; e - b is then the trimmed length, 0 when there were only blanks.
    TrimLowRange(b, e);
    QCOMPARE(QString::fromUtf16(b, e - b), out);
}

void TestTextRules::collapseSpaces_data() {
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("runs of every length") << "a  b   c    d" << "a b c d";
    QTest::newRow("at both ends") << "   a   " << " a ";
    QTest::newRow("tabs are no spaces") << "a \t  b" << "a \t b";
    // Five spaces: replacing pairs in a single pass would leave three, so the whole run has to
    // shrink to one.
    QTest::newRow("odd run") << "a     b" << "a b";
    QTest::newRow("nothing to do") << "a b" << "a b";
    QTest::newRow("empty") << "" << "";
}

void TestTextRules::collapseSpaces() {
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(CollapseSpaces(in), out);
}

void TestTextRules::letters_data() {
    QTest::addColumn<QString>("c");
    QTest::addColumn<bool>("latin");
    QTest::addColumn<bool>("aToYa");
    QTest::addColumn<bool>("russian");
    QTest::newRow("A") << "A" << true << false << false;
    QTest::newRow("z") << "z" << true << false << false;
    QTest::newRow("digit") << "7" << false << false << false;
    // Cyrillic А (U+0410) looks like the Latin A of the first row but must test the other way.
    QTest::newRow("А") << QStringLiteral("А") << false << true << true;
    QTest::newRow("я") << QStringLiteral("я") << false << true << true;
    // Ё (U+0401) and ё (U+0451) lie outside the unbroken range А to я, U+0410 to U+044F, so the
    // two Cyrillic tests differ on them.
    QTest::newRow("Ё") << QStringLiteral("Ё") << false << false << true;
    QTest::newRow("ё") << QStringLiteral("ё") << false << false << true;
    QTest::newRow("Ukrainian і") << QStringLiteral("і") << false << false << false;
    QTest::newRow("é") << QStringLiteral("é") << false << false << false;
}

void TestTextRules::letters() {
    QFETCH(QString, c);
    QFETCH(bool, latin);
    QFETCH(bool, aToYa);
    QFETCH(bool, russian);
    QCOMPARE(IsLatinLetter(c[0]), latin);
    QCOMPARE(IsCyrillicAToYa(c[0]), aToYa);
    QCOMPARE(IsRussianLetter(c[0]), russian);
}

QTEST_GUILESS_MAIN(TestTextRules)
#include "tst_textrules.moc"
