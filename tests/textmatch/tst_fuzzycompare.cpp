// The fuzzy likeness: the words, the n-gram counts, the score text and the fast matcher.
#include "textmatch/FuzzyCStr.h"
#include "textmatch/FuzzyMatcher.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>
#include <cstring>

namespace {
// Checks the fuzzy title likeness from its parts up: a text is cut into words, the n-grams of two
// words are counted in both directions, and the close word pairs give a likeness, which can also
// be written as a short text. FuzzyCompare is the reference: FuzzyMatcher, with one name for many
// titles, and FuzzyNameSet, with many names, must reproduce its value. Fixed tables cover the edge
// cases, and seeded random texts cover the bulk paths, so a failure repeats on the next run.
// Likenesses are mostly compared by their bytes, so even a difference in the last binary digit
// fails.
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}

// QTest runs the private slots as tests. A slot whose name ends in _data only fills the table for
// the slot without that ending, so the two must be renamed together.
class TestFuzzyCompare : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splitIntoWords_data();
    void splitIntoWords();
    void wordSimilarity_data();
    void wordSimilarity();
    void nGramTally();
    void fuzzyCompare_data();
    void fuzzyCompare();
    void scoreText_data();
    void scoreText();
    void matcherEqualsFuzzyCompare();
    void matcherWithoutWords();
    void nameSetEqualsFuzzyCompare();
};

// The rows fix what a word is: a run of at least four digits, Latin letters or Cyrillic letters
// from А to я. Ё and Ї lie outside that range and cut a word as punctuation does: ЗВЁЗДНЫЕ falls
// into ЗВ, dropped as too short, and ЗДНЫЕ.
void TestFuzzyCompare::splitIntoWords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("short words dropped") << "  QT 4 PROGRAMMING, GUI!\t" << QStringList{"PROGRAMMING"};
    QTest::newRow("order and repeats kept") << "ABCD efgh ABCD" << QStringList{"ABCD", "efgh", "ABCD"};
    QTest::newRow("hyphen splits") << "abcd-efgh" << QStringList{"abcd", "efgh"};
    QTest::newRow("plus is no word character") << "C++PRIMER" << QStringList{"PRIMER"};
    QTest::newRow("digits") << "1984 год" << QStringList{"1984"};
    QTest::newRow("Ё splits") << "ЗВЁЗДНЫЕ" << QStringList{"ЗДНЫЕ"};
    QTest::newRow("ё splits, parts too short") << "ёлки" << QStringList{};
    QTest::newRow("Ukrainian Ї is no Cyrillic А..я") << "ЇЖАКИ" << QStringList{"ЖАКИ"};
    QTest::newRow("outside 1251 splits") << "ABCD日EFGH" << QStringList{"ABCD", "EFGH"};
    QTest::newRow("Latin-1 letter splits") << "ÄBCDE" << QStringList{"BCDE"};
    QTest::newRow("empty") << "" << QStringList{};
}

void TestFuzzyCompare::splitIntoWords() {
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    // The list starts with an entry in it, so the test also shows that SplitIntoWords replaces its
    // contents and does not append to them.
    QStringList got{"left over"};
    QCOMPARE(SplitIntoWords(text, got), int(words.size()));
    QCOMPARE(got, words);
}

// Each row gives the sums over n-gram lengths 1 to 4 in both directions. For ABCD and ABCE one
// direction tries 4 + 3 + 2 + 1 = 10 pieces and finds 3 + 2 + 1 + 0 = 6, which makes 12 of 20 for
// both.
void TestFuzzyCompare::wordSimilarity_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("found");
    QTest::addColumn<int>("tried");
    QTest::newRow("ABCD ABCE") << "ABCD" << "ABCE" << 12 << 20;
    QTest::newRow("ABCD DCBA") << "ABCD" << "DCBA" << 8 << 20;
    QTest::newRow("8 letters, one differs") << "ABCDEFGH" << "ABCDEFGX" << 44 << 52;
    QTest::newRow("10 letters, one differs") << "ABCDEFGHIJ" << "ABCDEFGHIX" << 60 << 68;
    QTest::newRow("PROGRAMMING") << "PROGRAMMING" << "PROGRAMING" << 63 << 72;
    // All 14 pieces of the short word occur in the long one, but just 20 of the long word's 26
    // occur in the short one: 34 / 40 is exactly 0.85, the limit that the closeness rule must not
    // let through.
    QTest::newRow("exactly 0.85") << "ABCCB" << "ABCCBCBC" << 34 << 40;
    QTest::newRow("case ignored, Latin") << "programming" << "PROGRAMMING" << 76 << 76;
    QTest::newRow("case ignored, Cyrillic") << "книга" << "КНИГА" << 28 << 28;
    QTest::newRow("nothing common") << "ABCD" << "WXYZ" << 0 << 20;
    // Lengths 3 and 4 add nothing to either sum here, as a two-letter word has no such pieces: 4
    // single letters and 2 pairs are tried.
    QTest::newRow("shorter than longest") << "AB" << "AB" << 6 << 6;
}

void TestFuzzyCompare::wordSimilarity() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, found);
    QFETCH(int, tried);
    uint32_t sumFound = 0, sumTried = 0;
    for (int n = 1; n <= 4; ++n) {
        // Both directions are summed because the count is one-sided: it asks how many pieces of
        // the first word occur in the second.
        for (const NGramCount c : {NGramTally(a, b, n), NGramTally(b, a, n)}) {
            sumFound += c.found;
            sumTried += c.tried;
        }
    }
    QCOMPARE(sumFound, uint32_t(found));
    QCOMPARE(sumTried, uint32_t(tried));
    QVERIFY(sameBits(WordSimilarity(4, a, b), double(found) / double(tried)));
}

void TestFuzzyCompare::nGramTally() {
    // Every start position of a is tried, even when b has no piece that long.
    QCOMPARE(NGramTally("ABCDE", "AB", 3).tried, 3u);
    // ABCDE has three start positions for length 3, and they stay in the divisor although AB can
    // match none of them.
    QCOMPARE(NGramTally("ABCDE", "AB", 3).found, 0u);
    // The search in b stops at the first equal piece: a counts each of its n-grams once.
    QCOMPARE(NGramTally("AB", "ABABAB", 2).found, 1u);
    // The pieces AB, BA and AB are looked up separately, so the repeated AB is found twice even
    // though the other word holds it once.
    QCOMPARE(NGramTally("ABAB", "AB", 2).found, 2u);
    QCOMPARE(NGramTally("AB", "ABCD", 5).tried, 0u);
    // With a longest length of 0 no piece is tried at all, and the result has to be 0 instead of 0
    // / 0.
    QCOMPARE(WordSimilarity(0, "ABCD", "ABCD"), 0.0);
    QCOMPARE(WordSimilarity(4, "", "ABCD"), 0.0);
}

// The likeness is the number of close word pairs divided by the number of words in the first text.
// A pair is close when its similarity is strictly above 0.85. ABCD against ABCD ABCD has two pairs
// over one word and gives 2, so 1 is not an upper bound, and swapping the texts can change the
// result.
void TestFuzzyCompare::fuzzyCompare_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<double>("likeness");
    QTest::newRow("worked: one close of one") << "QT 4 PROGRAMMING GUI" << "PROGRAMING GUI WITH QT" << 1.0;
    QTest::newRow("worked: half") << "ABCD EFGH" << "ABCD XYZW" << 0.5;
    QTest::newRow("worked: above 1") << "ABCD" << "ABCD ABCD" << 2.0;
    QTest::newRow("not symmetric") << "ABCD ABCD" << "ABCD" << 1.0;
    QTest::newRow("close to two different words") << "ABCDEFGHIJ" << "ABCDEFGHIX ABCDEFGHIY" << 2.0;
    QTest::newRow("0.6 is not close") << "ABCD" << "ABCE ABCD ABCE" << 1.0;
    QTest::newRow("exactly 0.85 is not close") << "ABCCB" << "ABCCBCBC" << 0.0;
    QTest::newRow("0.846 not close") << "ABCDEFGH" << "ABCDEFGX" << 0.0;
    QTest::newRow("0.882 close") << "ABCDEFGHIJ" << "ABCDEFGHIX" << 1.0;
    QTest::newRow("no words first") << "QT 4 GUI" << "QT 4 GUI" << 0.0;
    QTest::newRow("no words second") << "ABCD" << "QT 4 GUI" << 0.0;
    QTest::newRow("case") << "ПРОГРАММИРОВАНИЕ" << "программирование" << 1.0;
    QTest::newRow("hyphen splits") << "ABCD-EFGH" << "ABCD EFGH" << 1.0;
    QTest::newRow("dot splits") << "ABCD.EFGH" << "ABCDEFGH" << 0.0;
    // ЗДНЫЕ, what is left of the first word, reaches just 30 / 40 = 0.75 against ЗВЕЗДНЫЕ. Only
    // ВОЙНЫ is close, one pair over two words.
    QTest::newRow("Ё splits") << "ЗВЁЗДНЫЕ ВОЙНЫ" << "ЗВЕЗДНЫЕ ВОЙНЫ" << 0.5;
    QTest::newRow("outside 1251 splits") << "ABCD日EFGH" << "EFGH ABCD" << 1.0;
    QTest::newRow("one of three") << "ABCD EFGH IJKL" << "ABCD" << 1.0 / 3;
}

void TestFuzzyCompare::fuzzyCompare() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(double, likeness);
    const double x = FuzzyCompare(4, first, second);
    // Seventeen significant digits identify a double uniquely, so the message shows a deviation
    // that the default precision would round away.
    QVERIFY2(sameBits(x, likeness), qPrintable(QString::number(x, 'g', 17)));
    QVERIFY(sameBits(FuzzyMatcher(4, first).Compare(second), likeness));
    QVERIFY(sameBits(FuzzyMatcher(4, first).Score(FuzzyTitles({second})).value(0), likeness));
}

// The text is the distance from 1 in thousandths, cut towards zero and filled with zeros on the
// left to four characters. A likeness of 1/3 leaves 666.67 and gives 0666; a likeness above 1
// gives a negative number.
void TestFuzzyCompare::scoreText_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0 << "0000";
    QTest::newRow("0.5") << 0.5 << "0500";
    QTest::newRow("1/3") << 1.0 / 3 << "0666";
    QTest::newRow("2/3") << 2.0 / 3 << "0333";
    QTest::newRow("0.2 is just above 0.2") << 0.2 << "0799";
    QTest::newRow("0.6 is just below 0.6") << 0.6 << "0400";
    QTest::newRow("0") << 0.0 << "1000";
    QTest::newRow("2") << 2.0 << "-1000";
    QTest::newRow("1.5") << 1.5 << "-500";
    // The distance is -90.9, cut to -90. The zero goes before the minus sign, so the text is 0-90
    // and not -090.
    QTest::newRow("12/11: short negative padded") << 12.0 / 11 << "0-90";
}

void TestFuzzyCompare::scoreText() {
    QFETCH(double, x);
    QFETCH(QString, text);
    QCOMPARE(FuzzyScoreText(x), text);
}

// The fast many-titles path gives FuzzyCompare's value, bit for bit, on generated titles
// rich in near-miss words, with several n-gram lengths, on one or two threads.
namespace {
// Texts of words drawn from a few hundred random roots, each a little changed, with
// separators of every kind between them: many pairs of close words.
struct RandomTexts {
    // The fixed seed makes the same roots and texts come out as long as the order of the draws
    // stays the same. An added draw changes the texts generated after it.
    QRandomGenerator rng{4242};
    const QStringList letters{"A", "B", "C", "D", "E", "a", "b", "Я", "я", "Ж", "1", "2"};
    const QStringList separators{" ", " ", " ", "-", "Ё", "日", ", "};
    QStringList roots;
    RandomTexts() {
        for (int i = 0; i < 400; ++i) {
            QString w;
            // Roots are 2 to 12 letters long, so some fall below the four-letter minimum and must
            // be dropped by the code under test.
            const int n = 2 + rng.bounded(11);
            for (int k = 0; k < n; ++k)
                w += letters[rng.bounded(int(letters.size()))];
            roots << w;
        }
    }
    QString variant(QString w) {  // a copy with a letter changed, dropped or doubled
        // The word must not be empty, as a position inside it is drawn. Roots have at least two
        // letters, so this holds for text().
        const int at = rng.bounded(int(w.size()));
        switch (rng.bounded(4)) {
        case 0: w[at] = letters[rng.bounded(int(letters.size()))][0]; break;
        case 1: w.remove(at, 1); break;
        case 2: w.insert(at, w[at]); break;
        // One draw in four leaves the word as it is, which mixes exact matches with the near
        // misses.
        default: break;
        }
        return w;
    }
    QString text(int maxWords) {
        QString t;
        // The count runs from 0 to maxWords inclusive, so empty texts occur too.
        const int n = rng.bounded(maxWords + 1);
        for (int k = 0; k < n; ++k)
            t += variant(roots[rng.bounded(int(roots.size()))]) + separators[rng.bounded(int(separators.size()))];
        return t;
    }
};
}  // namespace

void TestFuzzyCompare::matcherEqualsFuzzyCompare() {
    RandomTexts random;
    auto text = [&](int maxWords) { return random.text(maxWords); };
    QStringList titles;  // enough for the titles to be summed on two threads
    for (int i = 0; i < 6000; ++i)
        titles << text(8);
    const FuzzyTitles prepared(titles);
    QCOMPARE(prepared.Count(), int(titles.size()));
    int closeTitles = 0;
    // Length 0 tries no n-grams, so there each likeness is 0. It checks that the fast path agrees
    // in this case as well.
    for (int longest : {4, 1, 3, 6, 0}) {
        for (int s = 0; s < 6; ++s) {
            const QString name = text(6);
            const FuzzyMatcher matcher(longest, name);
            const QVector<double> scores = matcher.Score(prepared);
            QCOMPARE(scores.size(), titles.size());
            for (int i = 0; i < titles.size(); ++i) {
                const double expected = FuzzyCompare(longest, name, titles[i]);
                if (!sameBits(scores[i], expected) || !sameBits(matcher.Compare(titles[i]), expected))
                    QFAIL(qPrintable(QStringLiteral("longest %1 name [%2] title [%3]").arg(longest).arg(name, titles[i])));
                closeTitles += expected > 0;
            }
            // The titles above a threshold: those whose score exceeds it, in order, each
            // with the likeness its score has.
            for (double threshold : {-1.0, 0.0, 0.1, 0.25, 1.0, 1e300, std::nan("")}) {
                // The thresholds include the extremes: -1 must return every title, 1e300 none, and
                // NaN none either, because a comparison with NaN is false.
                const std::vector<FuzzyMatcher::Hit> above = matcher.Above(prepared, threshold);
                size_t h = 0;
                for (int i = 0; i < titles.size(); ++i) {
                    if (!(scores[i] > threshold))
                        continue;
                    // h walks through the hits in step with the titles. The bound is tested first,
                    // so a missing hit ends in the failure message and not in a read past the end.
                    if (h >= above.size() || above[h].title != i ||
                        !sameBits(matcher.Likeness(above[h].pairs), scores[i]))
                        QFAIL(qPrintable(QStringLiteral("threshold %1 name [%2] title %3").arg(threshold).arg(name).arg(i)));
                    ++h;
                }
                // The loop notices missing or wrong hits; the count at the end catches surplus
                // ones.
                QCOMPARE(h, above.size());
            }
        }
    }
    // Agreement on zeros alone would show little, so more than 1000 of the 180000 comparisons must
    // have found a close pair.
    QVERIFY(closeTitles > 1000);
}

void TestFuzzyCompare::matcherWithoutWords() {
    const FuzzyTitles titles({"ABCD", "QT 4", ""});
    QCOMPARE(FuzzyMatcher(4, "QT 4 GUI").Score(titles), (QVector<double>{0, 0, 0}));
    QCOMPARE(FuzzyMatcher(4, "abcd").Score(titles), (QVector<double>{1, 0, 0}));
    QCOMPARE(FuzzyMatcher(4, "ABCD").Score(FuzzyTitles()).size(), 0);
    // Without words every likeness is 0: above a negative threshold, not above 0.
    QCOMPARE(FuzzyMatcher(4, "QT 4 GUI").Above(titles, -0.5).size(), size_t(3));
    // The divisor would be the name's word count, here 0, so this case must give 0 and not NaN.
    QCOMPARE(FuzzyMatcher(4, "QT 4 GUI").Likeness(0), 0.0);
    QCOMPARE(FuzzyMatcher(4, "QT 4 GUI").Above(titles, 0).size(), size_t(0));
    QCOMPARE(FuzzyMatcher(4, "ABCD").Above(FuzzyTitles(), -1).size(), size_t(0));
}

// FuzzyNameSet must return the hits ordered by title, then by name, with the cover flags. The
// expected list is built in that order by plain FuzzyCompare calls, with the name as the first
// text.
void TestFuzzyCompare::nameSetEqualsFuzzyCompare() {
    RandomTexts random;
    QStringList titles;  // enough for the titles to be taken on two threads
    for (int i = 0; i < 5000; ++i)
        titles << random.text(8);
    const FuzzyTitles prepared(titles);
    // Enough names for their words to need several passes of 64.
    QStringList names;
    for (int i = 0; i < 30; ++i)
        names << random.text(7);
    // Two special names are added: one without words, which must give no hits, and one that
    // repeats a word, where a single close title word counts three times.
    names << QString() << "ABCD ABCD ABCD";
    const FuzzyNameSet set(4, names);
    auto covered = [](const QString &a, const QString &b) {  // every word of a close to one of b
        QStringList wa, wb;
        // For a text without words all_of would return true, yet such a text counts as not
        // covered.
        if (SplitIntoWords(a, wa) == 0)
            return false;
        SplitIntoWords(b, wb);
        return std::all_of(wa.begin(), wa.end(), [&](const QString &x) {
            return std::any_of(wb.begin(), wb.end(), [&](const QString &y) { return WordSimilarity(4, x, y) > 0.85; });
        });
    };
    struct Expected {
        int title, name;
        double likeness;
    };
    std::vector<Expected> alike;  // by title, then name
    // Pairs with likeness 0 are left out. So even at threshold 0, where "at or above" would admit
    // them, the set must not report them.
    for (int t = 0; t < titles.size(); ++t)
        for (int n = 0; n < names.size(); ++n)
            if (const double x = FuzzyCompare(4, names[n], titles[t]); x > 0)
                alike.push_back({t, n, x});
    for (double threshold : {0.0, 0.3, 1.0}) {
        const std::vector<FuzzyNameSet::Hit> hits = set.AtOrAbove(prepared, threshold);
        size_t h = 0;
        for (const Expected &e : alike) {
            if (!(e.likeness >= threshold))
                continue;
            // The second cover flag is checked with the arguments swapped: each word of the title
            // needs a close word in the name.
            if (h >= hits.size() || hits[h].title != e.title || hits[h].name != e.name ||
                !sameBits(set.Likeness(e.name, hits[h].cover.pairs), e.likeness) ||
                hits[h].cover.nameCovered != covered(names[e.name], titles[e.title]) ||
                hits[h].cover.titleCovered != covered(titles[e.title], names[e.name]))
                QFAIL(qPrintable(QStringLiteral("threshold %1 name [%2] title [%3]")
                                     .arg(threshold).arg(names[e.name], titles[e.title])));
            ++h;
        }
        QCOMPARE(h, hits.size());
        QVERIFY(h > 0);
    }
    QVERIFY(alike.size() > 1000);
}

// This main creates no application object, which is enough here because the tests run no event
// loop.
QTEST_APPLESS_MAIN(TestFuzzyCompare)
#include "tst_fuzzycompare.moc"
