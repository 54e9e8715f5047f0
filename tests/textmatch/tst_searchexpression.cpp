// The search-expression matcher: ReplaceAll, FindWildcard and the expressions.
#include "textmatch/UnitAdvPoisk.h"

#include <QRandomGenerator>
#include <QTest>

// Checks the search expressions from the bottom up: plain replacement, the search for a pattern
// with ? wildcards, and whole expressions of required, excluded and alternative fragments. Tables
// hold the exact rules. Two seeded random tests then compare FindWildcard with a simple loop, and
// PreparedSearchExpression, built once and used for many texts, with MatchSearchExpression called
// afresh for each text. The expected results thus come either from a table or from the slower,
// plainer way.
class TestSearchExpression : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replaceAll_data();
    void replaceAll();
    void findWildcard_data();
    void findWildcard();
    void findWildcardAgreesWithPlainLoop();
    void match_data();
    void match();
    void preparedAgreesWithOneShot();
};

// The source is scanned once from left to right, and neither replaced text nor a leftover is
// looked at again. Three blanks with a pair replaced by one therefore give two: one from the pair
// and one left over.
void TestSearchExpression::replaceAll_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");
    QTest::newRow("two spaces") << "a  b" << "  " << " " << "a b";
    QTest::newRow("three spaces: one pair found") << "   " << "  " << " " << "  ";
    QTest::newRow("replacement not searched again") << "aaa" << "a" << "aa" << "aaaaaa";
    QTest::newRow("no overlaps") << "aaaa" << "aa" << "b" << "bb";
    QTest::newRow("empty search finds nothing") << "abc" << "" << "x" << "abc";
    QTest::newRow("empty source") << "" << "a" << "b" << "";
    QTest::newRow("case matters") << "Aa" << "a" << "x" << "Ax";
    QTest::newRow("to nothing") << "a_b_" << "_" << "" << "ab";
}

void TestSearchExpression::replaceAll() {
    QFETCH(QString, source);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(ReplaceAll(source, search, replacement), result);
}

// The position counts from 1, and 0 means no match, which is also the answer for an empty pattern
// or text. A ? needs exactly one character to stand for, so AB? is not found in XAB.
void TestSearchExpression::findWildcard_data() {
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("plain") << "CD" << "ABCD" << 3;
    QTest::newRow("plain first of two") << "A" << "BABA" << 2;
    QTest::newRow("plain missing") << "E" << "ABCD" << 0;
    QTest::newRow("empty pattern") << "" << "ABC" << 0;
    QTest::newRow("empty text") << "A" << "" << 0;
    QTest::newRow("any in empty text") << "?" << "" << 0;
    QTest::newRow("? never past the end") << "AB?" << "XAB" << 0;
    QTest::newRow("? at the end") << "AB?" << "XABC" << 2;
    QTest::newRow("? matches a space") << "A?B" << "A B" << 1;
    QTest::newRow("pattern longer than text") << "ABCD?" << "ABC" << 0;
    QTest::newRow("pattern as long as text") << "???" << "ABC" << 1;
    QTest::newRow("first match wins") << "A?" << "XAYAZ" << 2;
    QTest::newRow("leading ?") << "?C" << "ABCBC" << 2;
    // Only a ? in the pattern is a wildcard. One in the text is an ordinary character, which is
    // why AXC does not match A?C in the next row.
    QTest::newRow("? in text is plain") << "A?C" << "A?C" << 1;
    QTest::newRow("? in text needs ? or itself") << "AXC" << "A?C" << 0;
    QTest::newRow("cyrillic") << "Б?Й" << "СОБОЙ" << 3;
    // A character outside the basic plane takes two QChars but counts as one for the wildcard, so
    // one ? covers it and two do not.
    QTest::newRow("? takes a surrogate pair") << "A?B" << "A\U0001F600B" << 1;
    QTest::newRow("pair is one character") << "A??B" << "A\U0001F600B" << 0;
    QTest::newRow("outside 1251 matches itself") << "日" << "X日" << 2;
    QTest::newRow("outside 1251 is no wildcard") << "日" << "月" << 0;
    QTest::newRow("? matches outside 1251") << "X?" << "X月" << 1;
}

void TestSearchExpression::findWildcard() {
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(int, position);
    QCOMPARE(FindWildcard(pattern, text), position);
}

// The position as the plain loop over start offsets gives it, on texts long enough for
// the vectorised search and with many near misses.
void TestSearchExpression::findWildcardAgreesWithPlainLoop() {
    // The loop compares single QChars, which is right only while the test letters contain no
    // surrogate pairs.
    auto plainLoop = [](const QString &pattern, const QString &text) {
        // Without this check an empty pattern would match at once and give 1 instead of 0.
        if (pattern.isEmpty() || text.isEmpty())
            return 0;
        for (int i = 0; i + pattern.size() <= text.size(); ++i) {
            int j = 0;
            while (j < pattern.size() && (pattern[j] == QLatin1Char('?') || pattern[j] == text[i + j]))
                ++j;
            if (j == pattern.size())
                return i + 1;
        }
        return 0;
    };
    // The fixed seed repeats the same 20000 cases on every run.
    QRandomGenerator rng(7);
    const QString letters = QStringLiteral("ABЯ?");
    for (int k = 0; k < 20000; ++k) {
        QString pattern, text;
        // Patterns have 1 to 5 characters and texts 0 to 39, so empty texts and patterns longer
        // than the text occur as well.
        const int m = 1 + rng.bounded(5), n = rng.bounded(40);
        for (int i = 0; i < m; ++i)
            pattern += letters[rng.bounded(k % 2 ? 4 : 3)];  // every other pattern without "?"
        for (int i = 0; i < n; ++i)
            text += letters[rng.bounded(3)];
        QCOMPARE(FindWildcard(pattern, text), plainLoop(pattern, text));
    }
}

// The rows describe two passes. In the first, a fragment marked ~ or / that occurs in the text
// accepts it at once, whatever the others say. If none occurs, the second pass drops that mark and
// reads the rest as an ordinary fragment: ~ABC then requires ABC, which the first pass has already
// missed, so the text is rejected.
void TestSearchExpression::match_data() {
    QTest::addColumn<QString>("expression");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("result");
    // The examples as the users are shown them.
    QTest::newRow("empty") << "" << "ANYTHING" << true;
    QTest::newRow("blanks only, empty text") << " \t " << "" << true;
    QTest::newRow("two required") << "ABC DEF" << "XABCXDEFX" << true;
    QTest::newRow("excluded present") << "+ABC -DEF" << "XABCXDEFX" << false;
    QTest::newRow("underscore is a space") << "A_B" << "XA BX" << true;
    QTest::newRow("underscore never an underscore") << "A_B" << "XA_BX" << false;
    // ABC is both an alternative and excluded. The alternative is looked at first, so the
    // exclusion never gets a say.
    QTest::newRow("alternative decides") << "~ABC ~XYZ -ABC" << "ABC" << true;
    QTest::newRow("no alternative: rejected") << "~ABC ~XYZ +QQ" << "QQ" << false;
    QTest::newRow("slash alternative") << "/XYZ QQ" << "QQ" << false;
    QTest::newRow("slash inside: tilde") << "A/B" << "A/B" << false;
    // A slash becomes a tilde inside a fragment too, so A/B finds A~B but not its own spelling.
    QTest::newRow("slash inside finds tilde") << "A/B" << "A~B" << true;
    QTest::newRow("any one letter") << "Б?Й" << "СОБОЙ" << true;
    QTest::newRow("users' example, amd") << "+ПРОЦЕССОР -КУХОННЫ ~ИНТЕЛ ~АМД" << "КУХОННЫЙ КОМБАЙН АМД" << true;
    QTest::newRow("users' example, intel") << "+ПРОЦЕССОР -КУХОННЫ ~ИНТЕЛ ~АМД" << "ИНТЕЛ" << true;
    QTest::newRow("users' example, neither") << "+ПРОЦЕССОР -КУХОННЫ ~ИНТЕЛ ~АМД" << "ПРОЦЕССОР ЭЛЬБРУС" << false;
    // Edges.
    QTest::newRow("only excluded, empty text") << "-ABC -DEF" << "" << true;
    QTest::newRow("required, empty text") << "ABC" << "" << false;
    QTest::newRow("case is the callers' business") << "abc" << "ABC" << false;
    QTest::newRow("many blanks") << "  ABC    DEF  " << "DEF ABC" << true;
    QTest::newRow("tilde alone ignored") << "~ Q" << "Q" << true;
    QTest::newRow("slash alone ignored") << "/" << "X" << true;
    QTest::newRow("minus alone ignored") << "- Q" << "Q" << true;
    // A lone plus is not skipped as a lone minus or tilde is. It stands for a required fragment
    // that cannot be found, so only an alternative can still accept the text.
    QTest::newRow("plus alone never occurs") << "+ Q" << "Q" << false;
    QTest::newRow("plus alone, alternative occurs") << "+ ~Q" << "Q" << true;
    QTest::newRow("two tildes: rest searched literally") << "~~X" << "A~X" << true;
    QTest::newRow("two tildes: rest required") << "~~X" << "X" << false;
    QTest::newRow("tilde plus: literal in pass 1") << "~+X" << "+X" << true;
    // The first pass looks for the literal +X and fails. The second sees +X as a required X, which
    // is there.
    QTest::newRow("tilde plus: required in pass 2") << "~+X" << "X" << true;
    QTest::newRow("tilde plus: missing") << "~+X" << "Y" << false;
    // With the tilde gone the fragment reads -X, so the text passes because X is absent.
    QTest::newRow("tilde minus: excluded absent") << "~-X" << "Y" << true;
    QTest::newRow("tilde minus: excluded present") << "~-X" << "X" << false;
    QTest::newRow("tab inside a fragment") << "A\tB" << "A\tB" << true;
    QTest::newRow("tab is no separator") << "A\tB" << "B A" << false;
    QTest::newRow("line break separates") << "A\nB" << "B A" << true;
    QTest::newRow("trailing tab trimmed") << "ABC\t" << "ABC" << true;
    QTest::newRow("? not past the end") << "AB?" << "XAB" << false;
    // If the text after the NUL still counted, Q would be required and missing in A, and the
    // result would be false.
    QTest::newRow("NUL ends the expression") << QString(QStringLiteral("A") + QChar(0) + QStringLiteral(" +Q")) << "A" << true;
    QTest::newRow("outside 1251 literal") << "日本" << "日本語" << true;
    QTest::newRow("outside 1251 no wildcard") << "日" << "月" << false;
}

void TestSearchExpression::match() {
    QFETCH(QString, expression);
    QFETCH(QString, text);
    QFETCH(bool, result);
    QCOMPARE(MatchSearchExpression(expression, text), result);
    // The prepared form must meet the same table, so a rule changed in one way of matching and not
    // in the other shows up here.
    QCOMPARE(PreparedSearchExpression(expression).Matches(text), result);
}

// The prepared matcher, reused over many texts, gives the one-shot result for each.
void TestSearchExpression::preparedAgreesWithOneShot() {
    QRandomGenerator rng(20261215);
    // The parts are mostly operators, blanks and line ends, so odd sequences such as doubled marks
    // or marks without a fragment come up often.
    const QStringList exprParts{"A", "B", "AB", "?", "+", "-", "~", "/", "_", " ", " ", "\t", "\n", "\r", "日"};
    const QStringList textParts{"A", "B", "?", "_", "/", "~", " ", "+", "-", "\t", "日", "\U0001F600"};
    auto make = [&](const QStringList &parts, int maxLength) {
        QString s;
        const int n = rng.bounded(maxLength + 1);
        for (int i = 0; i < n; ++i)
            s += parts[rng.bounded(int(parts.size()))];
        return s;
    };
    int trues = 0, total = 0;
    for (int e = 0; e < 600; ++e) {
        const QString expression = make(exprParts, 10);
        // It is built outside the inner loop on purpose: 40 texts go through the same object, so
        // anything one match left behind in it could show in the next.
        const PreparedSearchExpression prepared(expression);
        for (int t = 0; t < 40; ++t) {
            const QString text = make(textParts, 9);
            const bool expected = MatchSearchExpression(expression, text);
            if (prepared.Matches(text) != expected)
                QFAIL(qPrintable(QStringLiteral("expression [%1] text [%2]").arg(expression, text)));
            trues += expected;
            ++total;
        }
    }
    // Both outcomes are well represented, or the comparison proves little.
    QVERIFY(trues > total / 10 && trues < total * 9 / 10);
}

QTEST_APPLESS_MAIN(TestSearchExpression)
#include "tst_searchexpression.moc"
