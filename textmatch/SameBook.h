#pragma once
// When two book names stand for the same book: the normalised name, its numbers, its
// spellings in the other alphabet, and the rule that compares two names.
#include <QString>
#include <QStringList>

// The name as the comparison of names sees it: letter case folded, Ё as Е, every
// character but letters, digits, "+" and "#" made a blank, blanks collapsed, trimmed.
// In a word that mixes Latin and Cyrillic letters, the letters that look alike (С/C,
// Р/P, ...) are taken in the word's own alphabet, and a word made only of such
// Cyrillic letters with "+" or "#" is the Latin one ("С++" is "c++"). So
// "Толстой Л.Н. - Война и мир" and "толстой л н война и мир" have the same key.
QString BookKey(const QString &name);

// The words of a key (BookKey's blanks split them).
QStringList KeyWords(const QString &key);

// The numbers in a name (runs of digits, leading zeros dropped), sorted, each once:
// "Наука и жизнь 1972-01" gives 01 as "1" and 1972.
QStringList BookNumbers(const QString &name);

// Whether every number of part is among those of whole (both as BookNumbers gives them).
bool NumbersWithin(const QStringList &part, const QStringList &whole);

// Whether every word of shorter stands in longer, in the same order (others may lie
// between them).
bool WordsInOrder(const QStringList &shorter, const QStringList &longer);

// Whether two keys agree in what the fuzzy comparison of words leaves out: the same
// numbers, and the same short words (two or three characters) with a Latin letter,
// "+" or "#", such as C++, C# or Qt (the fuzzy comparison's words have four or more).
bool SameBesideWords(const QString &keyA, const QString &keyB);

// The text that the fuzzy comparison is given for a name: upper-cased, Ё as Е, the
// look-alike letters of mixed words taken as BookKey takes them.
QString FuzzyText(const QString &name);

// The name in Cyrillic letters (ICU's Latin-Russian transliteration: "Radio" gives
// "Радио", "Zhurnal" "Журнал") and in Latin letters (Russian-Latin, plain ASCII).
// Other characters stay. Any thread; the first call of each makes ICU's transliterator
// (some 30 ms), later ones take microseconds.
QString ToCyrillic(const QString &name);
QString ToLatin(const QString &name);

// The name and, when it differs, its spelling in the other alphabet: in Cyrillic when
// it has more Latin letters than Cyrillic ones, in Latin when the other way round.
QStringList Spellings(const QString &name);

// How two names were found to be the same book.
enum class SameBookRule {
    None,         // not the same book
    Equal,        // the same BookKey
    WordsInOrder, // the words of the shorter (two at least) stand in the longer in order
    Alike,        // each word of four letters or more of either has a close word in the
                  // other (the fuzzy comparison's likeness of words), the likeness is at
                  // or above the threshold, and SameBesideWords
};

// The first of the rules above that holds for a and b, trying each spelling of a.
// porog is the fuzzy threshold from 0 to 1.
SameBookRule SameBookOf(const QString &a, const QString &b, double porog);
