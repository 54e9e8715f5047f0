// When two book names are the same book: the key, the numbers, the other alphabet, the rule.
#include "textmatch/FuzzyMatcher.h"
#include "textmatch/SameBook.h"

#include <QTest>

// Pins down when two book names count as the same book. The helpers are tested first: BookKey
// normalises a name, BookNumbers collects its numbers, and Spellings adds the form in the other
// alphabet. SameBookOf is then checked for the rule it reports, or None, and FuzzyNameSet for the
// cover flags that tell which side has all its words matched. The metatype declaration lets
// SameBookRule stand as a column in a QTest table.
Q_DECLARE_METATYPE(SameBookRule)

class TestSameBook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void key_data();
    void key();
    void numbers_data();
    void numbers();
    void spellings_data();
    void spellings();
    void sameBook_data();
    void sameBook();
    void covers();
};

// A key is lower case, with each run of blanks and punctuation turned into one blank, while + and
// # survive because they tell C++ from C#. Look-alike letters are brought into one alphabet within
// a word, depending on what surrounds them: С before ++ or # becomes Latin, с standing alone stays
// Cyrillic.
void TestSameBook::key_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("key");
    QTest::newRow("case, punctuation, blanks") << QStringLiteral("Толстой Л.Н. - Война  и\tмир")
                                               << QStringLiteral("толстой л н война и мир");
    QTest::newRow("Ё is Е") << QStringLiteral("Ёжик в тумане") << QStringLiteral("ежик в тумане");
    QTest::newRow("+ and # stay: C++ is not C#") << "C++ and C# (3rd ed.)" << "c++ and c# 3rd ed";
    QTest::newRow("Cyrillic С++ is Latin") << QStringLiteral("Язык С++") << QStringLiteral("язык c++");
    QTest::newRow("Cyrillic preposition с stays") << QStringLiteral("Работа с С#")
                                                  << QStringLiteral("работа с c#");
    QTest::newRow("mixed word: Latin С in Cyrillic word") << QStringLiteral("Cтраница")
                                                         << QStringLiteral("страница");
    QTest::newRow("mixed word: Cyrillic о in Latin word") << QStringLiteral("Bооk") << "book";
    // The word stays mixed and is not forced into one alphabet: its Latin letters and the final п
    // are kept as typed, apart from case.
    QTest::newRow("two alphabets on purpose stay") << QStringLiteral("Generationп") << QStringLiteral("generationп");
    QTest::newRow("empty") << "" << "";
}

void TestSameBook::key() {
    QFETCH(QString, name);
    QFETCH(QString, key);
    QCOMPARE(BookKey(name), key);
}

// Numbers come back as text without leading zeros, each once, and in text order, not by value:
// 2000 stands before 5, and 7989 before 991. In 1972-01 the issue becomes 1, while a lone 0 stays
// 0.
void TestSameBook::numbers_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("numbers");
    QTest::newRow("issue") << QStringLiteral("Наука и жизнь 1972-01") << QStringList{"1", "1972"};
    QTest::newRow("ISBN, pages, year; each once") << QStringLiteral("C++ 2000г. 991с. ISBN 5-7989-0127-0 2000")
                                                  << QStringList{"0", "127", "2000", "5", "7989", "991"};
    QTest::newRow("none") << QStringLiteral("Война и мир") << QStringList{};
}

void TestSameBook::numbers() {
    QFETCH(QString, name);
    QFETCH(QStringList, numbers);
    QCOMPARE(BookNumbers(name), numbers);
}

// The first entry is the name unchanged and the second is its transliteration. Zh and Kh are read
// as one letter each, Ж and Х.
void TestSameBook::spellings_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("spellings");
    QTest::newRow("Latin to Cyrillic") << "Radio_1985_10" << QStringList{"Radio_1985_10", QStringLiteral("Радио_1985_10")};
    QTest::newRow("digraphs") << "Zhurnal Khimiya" << QStringList{"Zhurnal Khimiya", QStringLiteral("Журнал Химия")};
    QTest::newRow("Cyrillic to Latin, plain letters")
        << QStringLiteral("Щука и ёж") << QStringList{QStringLiteral("Щука и ёж"), "Shchuka i yezh"};
    // A transliteration would equal the name here, so the list must not hold it twice.
    QTest::newRow("no letters: one spelling") << "1985" << QStringList{"1985"};
}

void TestSameBook::spellings() {
    QFETCH(QString, name);
    QFETCH(QStringList, spellings);
    QCOMPARE(Spellings(name), spellings);
}

// The rows set extra details against contradictions. An added year, page count or ISBN on one side
// does not part two names, but 1985 against 1986 does. The ISBN pair appears in both orders, to
// show that the longer name may be on either side.
void TestSameBook::sameBook_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<SameBookRule>("rule");
    QTest::newRow("ISBN record and the filed book")
        << QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN 5-7989-0127-0")
        << QStringLiteral("Страуструп Б. - Язык программирования C++") << SameBookRule::WordsInOrder;
    QTest::newRow("the filed book and the ISBN record")
        << QStringLiteral("Страуструп Б. - Язык программирования C++")
        << QStringLiteral("Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN 5-7989-0127-0")
        << SameBookRule::WordsInOrder;
    QTest::newRow("another year") << QStringLiteral("Радио 1985") << QStringLiteral("Радио 1986") << SameBookRule::None;
    QTest::newRow("another issue") << QStringLiteral("Наука и жизнь 1972-01") << QStringLiteral("Наука и жизнь 1972-02")
                                   << SameBookRule::None;
    QTest::newRow("case and punctuation") << QStringLiteral("Толстой Л.Н. - Война и мир")
                                          << QStringLiteral("толстой л н война и мир") << SameBookRule::Equal;
    // The misspelt word still counts as close: with n-grams up to length 4 it shares 103 of 112
    // pieces with the right one, about 0.92 and so above 0.85. The changed word order rules out
    // WordsInOrder.
    QTest::newRow("typo, reordered, Cyrillic С++")
        << QStringLiteral("Язык программированя С++ Страуструп")
        << QStringLiteral("Страуструп Б. - Язык программирования C++") << SameBookRule::Alike;
    QTest::newRow("Latin letters in order") << "Radio 1985 10" << QStringLiteral("Радио 1985") << SameBookRule::WordsInOrder;
    // A threshold of 0.1 alone would take these for one book: one word in common.
    QTest::newRow("one word in common") << QStringLiteral("Физика атома") << QStringLiteral("Физика для всех")
                                        << SameBookRule::None;
    QTest::newRow("another language") << QStringLiteral("Язык программирования Java")
                                      << QStringLiteral("Язык программирования C++") << SameBookRule::None;
    QTest::newRow("C++ is not C#") << QStringLiteral("Троелсен - Язык C#") << QStringLiteral("Троелсен - Язык C++")
                                   << SameBookRule::None;
    // The single word does occur in order in the longer name, but that alone is too little to call
    // them one book.
    QTest::newRow("one word is no book") << QStringLiteral("Радио") << QStringLiteral("Радио 1986") << SameBookRule::None;
    // Apart from order the words are the same, so the volume numbers 2 and 1 must decide.
    QTest::newRow("alike words, another volume") << QStringLiteral("Программирование Страуструп 2")
                                                 << QStringLiteral("Страуструп Программирование 1")
                                                 << SameBookRule::None;
}

void TestSameBook::sameBook() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(SameBookRule, rule);
    // The low threshold of 0.1 puts the burden on the other conditions. Физика атома against
    // Физика для всех has one close pair over two words, 0.5, and still has to give None.
    QCOMPARE(SameBookOf(a, b, 0.1), rule);
}

void TestSameBook::covers() {
    const QStringList titles{"ABCD EFGH", "ABCD", "EFGH XYZW ABCD", "QRST", "ABCD ABCD", "KLMN"};
    const FuzzyTitles prepared(titles);
    // Two names in one pass, the second with a word twice.
    const QStringList names{"EFGH ABCD", "KLMN KLMN OPQR"};
    const FuzzyNameSet set(4, names);
    const std::vector<FuzzyNameSet::Hit> hits = set.AtOrAbove(prepared, 0.1);
    QString got;
    for (const FuzzyNameSet::Hit &h : hits) {
        QCOMPARE(set.Likeness(h.name, h.cover.pairs), FuzzyCompare(4, names[h.name], titles[h.title]));
        // Each hit is written as name:title, then n if all words of the name are covered and t if
        // all words of the title are. One string compare thus checks the hits, their flags and
        // their order.
        got += QStringLiteral("%1:%2%3%4 ").arg(h.name).arg(h.title)
                   .arg(h.cover.nameCovered ? "n" : "-", h.cover.titleCovered ? "t" : "-");
    }
    // Title 4 has likeness 1 from a word counted twice, yet EFGH has no close word there;
    // title 3 shares nothing.
    QCOMPARE(got, QStringLiteral("0:0nt 0:1-t 0:2n- 0:4-t 1:5-t "));
    // Titles 0, 2 and 4 have likeness 1 for the first name and stay. Title 1 has 1/2, and title 5
    // has 2/3 for the second name: two pairs over three words.
    QCOMPARE(set.AtOrAbove(prepared, 0.7).size(), size_t(3));  // 1/2 and 2/3 are below
}

QTEST_APPLESS_MAIN(TestSameBook)
#include "tst_samebook.moc"
