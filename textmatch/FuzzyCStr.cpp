#include "textmatch/FuzzyCStr.h"

// Placeholder bodies; the fuzzy comparison replaces them.
int SplitIntoWords(const QString &, QStringList &words) {
    words.clear();
    return 0;
}
NGramCount NGramTally(const QString &, const QString &, int) { return {}; }
double WordSimilarity(int, const QString &, const QString &) { return 0; }
double FuzzyCompare(int, const QString &, const QString &) { return 0; }
