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
    // Texts looked up by their characters; the views point into keys, which never change.
    using Lookup = QHash<QStringView, uint32_t>;
    Lookup firstWithKey;               // the first folder of each key

    // The words of the keys by number: folder f has words[wordStart[f] .. wordStart[f + 1]).
    Lookup wordNumbers;
    std::vector<uint32_t> wordStart;
    std::vector<uint32_t> words;
    // The folders holding word w (each once, ascending): holders[holderStart[w] .. holderStart[w + 1]).
    std::vector<uint32_t> holderStart;
    std::vector<uint32_t> holders;

    FuzzyTitles fuzzy;  // FuzzyText of each name

    int Count() const { return int(names.size()); }
    // The first folder of a key, -1 for none; the number of a word, kNoWord for none.
    int FirstWithKey(const QString &key) const {
        const auto at = firstWithKey.constFind(QStringView(key));
        return at == firstWithKey.cend() ? -1 : int(at.value());
    }
    static constexpr uint32_t kNoWord = 0xFFFFFFFFu;
    uint32_t WordNumber(QStringView word) const {
        const auto at = wordNumbers.constFind(word);
        return at == wordNumbers.cend() ? kNoWord : at.value();
    }
    // The words of folder f as word numbers.
    const uint32_t *WordsBegin(int f) const { return words.data() + wordStart[size_t(f)]; }
    const uint32_t *WordsEnd(int f) const { return words.data() + wordStart[size_t(f) + 1]; }
    int WordCount(int f) const { return int(wordStart[size_t(f) + 1] - wordStart[size_t(f)]); }

    // The part of root with these folder names; nullptr once stop is set.
    static std::shared_ptr<const LibraryPart> Make(const QString &root, QStringList names, bool added,
                                                   const std::atomic<bool> *stop = nullptr);
};
