#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>

struct NGramCount {
    uint32_t tried = 0;  // n-grams of the first word looked for
    uint32_t found = 0;  // of them, found in the second word
};

// Fills words with the words of text (longer than 3 characters) and returns their count.
int SplitIntoWords(const QString &text, QStringList &words);
NGramCount NGramTally(const QString &a, const QString &b, int n);
double WordSimilarity(int longest, const QString &a, const QString &b);
// Close word pairs divided by the number of words of first; 0 when either has no words.
double FuzzyCompare(int longest, const QString &first, const QString &second);
