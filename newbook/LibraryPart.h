#pragma once
// Internal to the library snapshot and the name proposals: the book folders of one
// root as read at once (or added by filing), with their keys, words, numbers and the
// fuzzy matcher's prepared names.
#include "textmatch/FuzzyMatcher.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

struct LibraryPart {
    QString root;
    bool added = false;                // the folders filing made since the root was read
    QStringList names;                 // the folders' names, as read
    std::vector<QString> keys;         // BookKey of each name
    std::vector<QStringList> numbers;  // BookNumbers of each
    std::vector<int> nextWithKey;      // the next folder of the same key, -1 after the last
    QHash<QString, int> firstWithKey;  // the first folder of each key

    // The words of the keys by number: folder f has words[wordStart[f] .. wordStart[f + 1]).
    QHash<QString, uint32_t> wordNumbers;
    std::vector<uint32_t> wordStart;
    std::vector<uint32_t> words;
    // The folders holding word w (each once, ascending): holders[holderStart[w] .. holderStart[w + 1]).
    std::vector<uint32_t> holderStart;
    std::vector<uint32_t> holders;

    FuzzyTitles fuzzy;  // FuzzyText of each name

    int Count() const { return int(names.size()); }
    // The words of folder f as word numbers.
    const uint32_t *WordsBegin(int f) const { return words.data() + wordStart[size_t(f)]; }
    const uint32_t *WordsEnd(int f) const { return words.data() + wordStart[size_t(f) + 1]; }
    int WordCount(int f) const { return int(wordStart[size_t(f) + 1] - wordStart[size_t(f)]); }

    // The part of root with these folder names; nullptr once stop is set.
    static std::shared_ptr<const LibraryPart> Make(const QString &root, QStringList names, bool added,
                                                   const std::atomic<bool> *stop = nullptr);
};
