#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// Word-by-word likeness of two texts. Texts are compared in their Windows-1251 form:
// a character that code page cannot hold stands for "?", so it separates words.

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

// Fast scoring of many titles against one typed name, equal bit for bit to FuzzyCompare.
// Build FuzzyTitles once per title list (the titles as they would be passed to
// FuzzyCompare, i.e. already upper-cased), then FuzzyMatcher(4, name).Score(titles)
// for each search. Both classes are immutable after construction.
class FuzzyTitles {
public:
    FuzzyTitles();
    explicit FuzzyTitles(const QStringList &titles);
    // As above, for a worker thread: gives up early (leaving the titles incomplete, to be
    // thrown away) once stop is set.
    FuzzyTitles(const QStringList &titles, const std::atomic<bool> &stop);
    ~FuzzyTitles();
    FuzzyTitles(FuzzyTitles &&) noexcept;
    FuzzyTitles &operator=(FuzzyTitles &&) noexcept;
    int size() const;
    // Distinct words of all the titles (each is compared once per search).
    int DistinctWords() const;
    // Bytes held by the per-title data.
    size_t MemoryBytes() const;

    struct Data;

private:
    friend class FuzzyMatcher;
    std::unique_ptr<Data> d;
};

class FuzzyMatcher {
public:
    FuzzyMatcher(int longest, const QString &first);
    ~FuzzyMatcher();
    FuzzyMatcher(FuzzyMatcher &&) noexcept;
    FuzzyMatcher &operator=(FuzzyMatcher &&) noexcept;
    // FuzzyCompare(longest, first, second).
    double Compare(const QString &second) const;
    // FuzzyCompare(longest, first, title) for every title, in order; uses both cores
    // when the list is long enough for it to pay.
    QVector<double> Score(const FuzzyTitles &titles) const;

    // A title whose likeness exceeds a threshold, with its close word pairs: the
    // likeness is Likeness(pairs), the value Score gives the title.
    struct Hit {
        int title;
        uint64_t pairs;
    };
    // The titles whose likeness (as Score gives it) exceeds threshold, in title order:
    // what a search lists, found by comparing pair counts instead of likenesses.
    std::vector<Hit> Above(const FuzzyTitles &titles, double threshold) const;
    double Likeness(uint64_t pairs) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
