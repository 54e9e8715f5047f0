#pragma once
// Word-by-word likeness of two texts. Texts are compared in their Windows-1251 form:
// a character that code page cannot hold stands for "?", so it separates words.
#include <QString>
#include <QStringList>

#include <cstdint>

struct NGramCount {
    uint32_t tried = 0;  // n-grams of the first word looked for
    uint32_t found = 0;  // of them, found in the second word
};

// Fills words with the words of text (longer than 3 characters) and returns their count.
// Word characters: 0-9, A-Z, a-z and the Cyrillic А..я (Ё and ё are not).
int SplitIntoWords(const QString &text, QStringList &words);
// n-grams of a looked for among those of b, letter case ignored.
NGramCount NGramTally(const QString &a, const QString &b, int n);
// Share of the 1..longest-grams of each word found in the other, from 0 to 1.
double WordSimilarity(int longest, const QString &a, const QString &b);
// Close word pairs (likeness above 0.85) divided by the number of words of first;
// 0 when either has no words. Can exceed 1.
double FuzzyCompare(int longest, const QString &first, const QString &second);

// The score text of a likeness x, as the fuzzy title search lists it:
// 1000 - 1000 * x computed exactly, truncated toward zero, left-padded with "0" to 4
// characters (0.2 gives "0799", 2 gives "-1000").
QString FuzzyScoreText(double x);
