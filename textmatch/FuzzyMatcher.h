#pragma once
// The fuzzy title search's fast scorer: a title list prepared once, and a typed name
// matched against all of it.
#include "textmatch/FuzzyCStr.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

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
    int Count() const;
    // Distinct words of all the titles (each is compared once per search).
    int DistinctWords() const;
    // Bytes held by the per-title data.
    size_t MemoryBytes() const;

    struct Data;

private:
    friend class FuzzyMatcher;
    friend class FuzzyNameSet;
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

// What one title and one name have in common word by word.
struct FuzzyCover {
    uint64_t pairs = 0;         // close word pairs, as FuzzyCompare counts them
    bool nameCovered = false;   // every word of the name has a close word in the title
    bool titleCovered = false;  // every word of the title has a close word in the name
};

// Several names matched against the same titles at once: every distinct word of the
// titles is compared once with the distinct words of all the names together (names
// that share words, or a name and its transliteration, cost little more than one).
// A name's words after its 64th distinct one are left out. Immutable.
class FuzzyNameSet {
public:
    FuzzyNameSet(int longest, const QStringList &names);
    ~FuzzyNameSet();
    FuzzyNameSet(FuzzyNameSet &&) noexcept;
    FuzzyNameSet &operator=(FuzzyNameSet &&) noexcept;

    int Count() const;
    // FuzzyCompare(longest, name, title) from the cover's pairs.
    double Likeness(int name, uint64_t pairs) const;

    struct Hit {
        int name;
        int title;
        FuzzyCover cover;
    };
    // Every name and title with close pairs whose likeness is at or above threshold,
    // ordered by title, then by name. Neither side counts as covered when it has no words.
    std::vector<Hit> AtOrAbove(const FuzzyTitles &titles, double threshold) const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};
