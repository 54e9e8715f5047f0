// Scoring many titles against one typed name. The titles' words are kept once each in a
// vocabulary (titles share most of their words), each distinct word is compared with the
// name's words once per search, and a title's close pairs are the sum over its words.
#include "textmatch/FuzzyMatcher.h"
#include "textmatch/FuzzyWords.h"

#include <algorithm>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>

namespace {

// A bit per folded word character; digits share six bits, which only loosens the bound.
struct SymbolBits {
    uint64_t bit[256];
    SymbolBits() {
        for (int b = 0; b < 256; ++b)
            bit[b] = uint64_t(1) << 63;
        for (int c = 'A'; c <= 'Z'; ++c)
            bit[c] = uint64_t(1) << (c - 'A');
        for (int c = 0xC0; c <= 0xDF; ++c)
            bit[c] = uint64_t(1) << (26 + c - 0xC0);
        for (int c = '0'; c <= '9'; ++c)
            bit[c] = uint64_t(1) << (58 + (c - '0') % 6);
    }
};
const SymbolBits &symbols() {
    static const SymbolBits s;
    return s;
}

uint64_t maskOf(const unsigned char *w, int n) {
    const SymbolBits &s = symbols();
    uint64_t m = 0;
    for (int i = 0; i < n; ++i)
        m |= s.bit[w[i]];
    return m;
}

struct WordRef {
    const unsigned char *bytes;
    int length;
    uint64_t mask;
};

// A word of the typed name. present[k][v]: how many of its characters have their bit
// among the bits v of byte k of another word's mask (for words short enough to count).
struct NameWord {
    WordRef ref;
    uint64_t tried = 0;  // its n-grams of lengths 1 to longest
    bool counted = false;
    uint16_t present[8][256];
};

int bitIndex(uint64_t m) { return __builtin_ctzll(m); }

int bitCount(uint64_t x) { return __builtin_popcountll(x); }

NameWord nameWord(const std::string &w, int longest) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(w.data());
    NameWord word;
    word.ref = {bytes, static_cast<int>(w.size()), maskOf(bytes, static_cast<int>(w.size()))};
    word.tried = FuzzyWords::TriedFor(word.ref.length, longest);
    word.counted = w.size() <= 0xFFFF;
    std::fill(&word.present[0][0], &word.present[0][0] + 8 * 256, uint16_t(0));
    if (!word.counted)
        return word;
    uint32_t count[64] = {};
    for (unsigned char c : w)
        ++count[bitIndex(symbols().bit[c])];
    for (int k = 0; k < 8; ++k)
        for (int v = 1; v < 256; ++v)  // v less its lowest bit, plus that bit's count
            word.present[k][v] = static_cast<uint16_t>(word.present[k][v & (v - 1)] +
                                                       count[8 * k + bitIndex(uint64_t(v))]);
    return word;
}

// Sum over positions of min(run of characters present in the other word, longest):
// no n-gram starting there can be longer than that run.
uint64_t presentRuns(const WordRef &w, uint64_t other, int longest) {
    const SymbolBits &s = symbols();
    uint64_t total = 0;
    int run = 0;
    for (int i = w.length - 1; i >= 0; --i) {
        run = (s.bit[w.bytes[i]] & other) ? run + 1 : 0;
        total += static_cast<uint64_t>(std::min(run, longest));
    }
    return total;
}

// Whether the likeness of two folded words is above 0.85, with the value of the
// algorithm as written: the n-gram at p of a occurs in b exactly when some q starts a
// common run of at least n characters, so one table of common runs gives every count.
// triedB: the n-grams of b of lengths 1 to longest.
bool close(int longest, const NameWord &name, const WordRef &b, uint64_t triedB, std::vector<int> &row,
           std::vector<int> &bestB) {
    const WordRef &a = name.ref;
    if (longest <= 0)
        return false;
    const uint64_t tried = name.tried + triedB;
    if (tried == 0)
        return false;
    const double tried_d = static_cast<double>(tried);
    if ((a.mask & b.mask) == 0)
        return false;
    // k characters missing from the other word leave at most the n-grams of a word
    // k characters shorter; the other word misses at least one position per missing bit.
    // A ratio at or below 17/20 is no likeness above 0.85 in any precision.
    if (name.counted && tried < (uint64_t(1) << 58)) {  // 20 * tried must not wrap
        int presentA = 0;
        for (int k = 0; k < 8; ++k)
            presentA += name.present[k][(b.mask >> (8 * k)) & 0xFF];
        const int missingB = bitCount(b.mask & ~a.mask);
        const uint64_t quick = FuzzyWords::TriedFor(presentA, longest) +
                               FuzzyWords::TriedFor(b.length - missingB, longest);
        if (20 * quick <= 17 * tried)
            return false;
    }
    const uint64_t bound = presentRuns(a, b.mask, longest) + presentRuns(b, a.mask, longest);
    if (static_cast<double>(bound) / tried_d <= 0.85)
        return false;

    const int la = a.length, lb = b.length;
    row.assign(static_cast<size_t>(lb) + 1, 0);
    bestB.assign(static_cast<size_t>(lb), 0);
    uint64_t found = 0;
    // row[q] holds the common run at (p + 1, q) while p goes down.
    for (int p = la - 1; p >= 0; --p) {
        const unsigned char c = a.bytes[p];
        int bestA = 0;
        int diagonal = 0;  // the run at (p + 1, q + 1) before it is overwritten
        for (int q = lb - 1; q >= 0; --q) {
            const int below = row[static_cast<size_t>(q)];
            int run = 0;
            if (b.bytes[q] == c)
                run = std::min(diagonal + 1, longest);
            row[static_cast<size_t>(q)] = run;
            diagonal = below;
            bestA = std::max(bestA, run);
            bestB[static_cast<size_t>(q)] = std::max(bestB[static_cast<size_t>(q)], run);
        }
        found += static_cast<uint64_t>(bestA);
    }
    for (int v : bestB)
        found += static_cast<uint64_t>(v);
    return static_cast<double>(found) / tried_d > 0.85;
}

// Runs body(from, to) over [0, count) in pieces, on two threads when the work is large
// enough. The threads take the pieces in turn from a shared counter rather than a half
// each: a thread that starts late (waking an idle core can take a millisecond) or runs
// on a busy core leaves more of the work to the other.
template <typename F>
void splitWork(size_t count, size_t workPerItem, F &&body) {
    const unsigned cores = std::max(1u, std::min(2u, std::thread::hardware_concurrency()));
    if (cores < 2 || count * workPerItem < 20000) {
        body(size_t(0), count);
        return;
    }
    const size_t piece = std::max<size_t>(1, count / 64);
    std::atomic<size_t> next{0};
    auto run = [&] {
        for (size_t from; (from = next.fetch_add(piece, std::memory_order_relaxed)) < count;)
            body(from, std::min(count, from + piece));
    };
    std::thread other;
    try {
        other = std::thread(run);
    } catch (const std::system_error &) {  // no thread to be had: do it all here
        run();
        return;
    }
    run();
    other.join();
}

}  // namespace

struct FuzzyTitles::Data {
    std::string vocabulary;              // the distinct words' folded bytes, one after another
    std::vector<uint32_t> wordStart;     // word i is [wordStart[i], wordStart[i + 1])
    std::vector<uint64_t> wordMask;
    std::vector<uint32_t> titleWords;    // word numbers of every title, one title after another
    std::vector<uint32_t> titleStart;    // title t is [titleStart[t], titleStart[t + 1])
};

FuzzyTitles::FuzzyTitles() : d(new Data) { d->wordStart.push_back(0); d->titleStart.push_back(0); }

namespace {
// Open addressing over the vocabulary: word numbers, looked up by their bytes.
class WordNumbers {
public:
    explicit WordNumbers(FuzzyTitles::Data &data) : d(data) { table.assign(64, kEmpty); }

    uint32_t numberOf(const std::string &folded) {
        if ((d.wordMask.size() + 1) * 2 > table.size())
            grow();
        const uint64_t h = hash(folded.data(), folded.size());
        for (size_t i = h & (table.size() - 1);; i = (i + 1) & (table.size() - 1)) {
            const uint32_t number = table[i];
            if (number == kEmpty) {
                table[i] = add(folded);
                return table[i];
            }
            if (equals(number, folded))
                return number;
        }
    }

private:
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    FuzzyTitles::Data &d;
    std::vector<uint32_t> table;

    static uint64_t hash(const char *p, size_t n) {
        uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
        for (size_t i = 0; i < n; ++i)
            h = (h ^ static_cast<unsigned char>(p[i])) * 0x100000001B3ull;
        return h ^ (h >> 29);
    }
    std::string_view word(uint32_t number) const {
        return std::string_view(d.vocabulary).substr(d.wordStart[number], d.wordStart[number + 1] - d.wordStart[number]);
    }
    bool equals(uint32_t number, const std::string &folded) const { return word(number) == folded; }
    uint32_t add(const std::string &folded) {
        const uint32_t number = static_cast<uint32_t>(d.wordMask.size());
        d.vocabulary += folded;
        d.wordStart.push_back(static_cast<uint32_t>(d.vocabulary.size()));
        d.wordMask.push_back(maskOf(reinterpret_cast<const unsigned char *>(folded.data()), static_cast<int>(folded.size())));
        return number;
    }
    void grow() {
        std::vector<uint32_t> old(table.size() * 2, kEmpty);
        old.swap(table);
        for (uint32_t number : old) {
            if (number == kEmpty)
                continue;
            const std::string_view w = word(number);
            size_t i = hash(w.data(), w.size()) & (table.size() - 1);
            while (table[i] != kEmpty)
                i = (i + 1) & (table.size() - 1);
            table[i] = number;
        }
    }
};
}  // namespace

FuzzyTitles::FuzzyTitles(const QStringList &titles) : FuzzyTitles(titles, std::atomic<bool>(false)) {}

FuzzyTitles::FuzzyTitles(const QStringList &titles, const std::atomic<bool> &stop) : FuzzyTitles() {
    WordNumbers numbers(*d);
    d->titleStart.reserve(static_cast<size_t>(titles.size()) + 1);
    std::string folded;
    qsizetype done = 0;
    for (const QString &title : titles) {
        if ((++done & 255) == 0 && stop.load(std::memory_order_relaxed))
            break;
        FuzzyWords::ForEachWord(title, [&](QStringView w) {
            FuzzyWords::FoldInto(w, folded);
            d->titleWords.push_back(numbers.numberOf(folded));
        });
        d->titleStart.push_back(static_cast<uint32_t>(d->titleWords.size()));
    }
    d->vocabulary.shrink_to_fit();
    d->wordStart.shrink_to_fit();
    d->wordMask.shrink_to_fit();
    d->titleWords.shrink_to_fit();
}

int FuzzyTitles::DistinctWords() const { return static_cast<int>(d->wordMask.size()); }

FuzzyTitles::~FuzzyTitles() = default;
FuzzyTitles::FuzzyTitles(FuzzyTitles &&) noexcept = default;
FuzzyTitles &FuzzyTitles::operator=(FuzzyTitles &&) noexcept = default;

int FuzzyTitles::Count() const { return static_cast<int>(d->titleStart.size()) - 1; }

size_t FuzzyTitles::MemoryBytes() const {
    return sizeof(Data) + d->vocabulary.capacity() + d->wordStart.capacity() * sizeof(uint32_t) +
           d->wordMask.capacity() * sizeof(uint64_t) + d->titleWords.capacity() * sizeof(uint32_t) +
           d->titleStart.capacity() * sizeof(uint32_t);
}

struct FuzzyMatcher::Data {
    int longest = 0;
    size_t wordCount = 0;            // words of the name, repetitions included
    std::vector<std::string> words;  // distinct folded words of the name
    std::vector<uint32_t> times;     // how often each stands in the name
    std::vector<NameWord> refs;

    // Close pairs between the name and one folded word.
    uint32_t closePairs(const WordRef &b, std::vector<int> &row, std::vector<int> &best) const {
        uint32_t pairs = 0;
        const uint64_t triedB = FuzzyWords::TriedFor(b.length, longest);
        for (size_t i = 0; i < refs.size(); ++i)
            if (close(longest, refs[i], b, triedB, row, best))
                pairs += times[i];
        return pairs;
    }
    double likeness(uint64_t pairs) const {
        return static_cast<double>(pairs) / static_cast<double>(wordCount);
    }
    std::vector<uint32_t> wordPairs(const FuzzyTitles::Data &t) const;
};

namespace {
// A title's close pairs: the sum over its words.
uint64_t titlePairs(const FuzzyTitles::Data &t, const std::vector<uint32_t> &wordPairs, size_t title) {
    uint64_t sum = 0;
    for (uint32_t k = t.titleStart[title]; k < t.titleStart[title + 1]; ++k)
        sum += wordPairs[t.titleWords[k]];
    return sum;
}
}  // namespace

FuzzyMatcher::FuzzyMatcher(int longest, const QString &first) : d(new Data) {
    d->longest = longest;
    FuzzyWords::ForEachWord(first, [&](QStringView w) {
        std::string folded = FuzzyWords::FoldedBytes(w);
        ++d->wordCount;
        const auto it = std::find(d->words.begin(), d->words.end(), folded);
        if (it != d->words.end()) {
            ++d->times[static_cast<size_t>(it - d->words.begin())];
        } else {
            d->words.push_back(std::move(folded));
            d->times.push_back(1);
        }
    });
    for (const std::string &w : d->words)
        d->refs.push_back(nameWord(w, longest));
}

FuzzyMatcher::~FuzzyMatcher() = default;
FuzzyMatcher::FuzzyMatcher(FuzzyMatcher &&) noexcept = default;
FuzzyMatcher &FuzzyMatcher::operator=(FuzzyMatcher &&) noexcept = default;

double FuzzyMatcher::Compare(const QString &second) const {
    if (d->wordCount == 0)
        return 0;
    std::vector<int> row, best;
    uint64_t pairs = 0;
    FuzzyWords::ForEachWord(second, [&](QStringView w) {
        const std::string folded = FuzzyWords::FoldedBytes(w);
        const auto *bytes = reinterpret_cast<const unsigned char *>(folded.data());
        const int n = static_cast<int>(folded.size());
        pairs += d->closePairs({bytes, n, maskOf(bytes, n)}, row, best);
    });
    return d->likeness(pairs);
}

// Close pairs of every distinct word of the titles, on both cores.
std::vector<uint32_t> FuzzyMatcher::Data::wordPairs(const FuzzyTitles::Data &t) const {
    const size_t titleWords = t.wordMask.size();
    std::vector<uint32_t> pairs(titleWords, 0);
    splitWork(titleWords, refs.size(), [&](size_t from, size_t to) {
        std::vector<int> row, best;
        const auto *base = reinterpret_cast<const unsigned char *>(t.vocabulary.data());
        for (size_t i = from; i < to; ++i) {
            const WordRef b{base + t.wordStart[i], static_cast<int>(t.wordStart[i + 1] - t.wordStart[i]),
                            t.wordMask[i]};
            pairs[i] = closePairs(b, row, best);
        }
    });
    return pairs;
}

QVector<double> FuzzyMatcher::Score(const FuzzyTitles &titles) const {
    const FuzzyTitles::Data &t = *titles.d;
    QVector<double> scores(titles.Count(), 0.0);
    if (d->wordCount == 0)
        return scores;
    const std::vector<uint32_t> pairs = d->wordPairs(t);
    double *out = scores.data();
    splitWork(static_cast<size_t>(titles.Count()), 4, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = d->likeness(titlePairs(t, pairs, i));
    });
    return scores;
}

double FuzzyMatcher::Likeness(uint64_t pairs) const { return d->wordCount == 0 ? 0.0 : d->likeness(pairs); }

std::vector<FuzzyMatcher::Hit> FuzzyMatcher::Above(const FuzzyTitles &titles, double threshold) const {
    const FuzzyTitles::Data &t = *titles.d;
    const size_t n = static_cast<size_t>(titles.Count());
    std::vector<Hit> hits;
    if (d->wordCount == 0) {  // every likeness is 0
        if (0.0 > threshold)
            for (size_t i = 0; i < n; ++i)
                hits.push_back({static_cast<int>(i), 0});
        return hits;
    }
    // The likeness grows with the pairs: the titles above the threshold are those with
    // at least `least` pairs, and comparing counts spares a division per title.
    constexpr uint64_t kMost = uint64_t(1) << 62;
    if (!(d->likeness(kMost) > threshold))  // also for a threshold that is no number
        return hits;
    uint64_t least = threshold <= 0 ? 0 : static_cast<uint64_t>(std::min(threshold * double(d->wordCount), double(kMost)));
    while (least > 0 && d->likeness(least - 1) > threshold)
        --least;
    while (!(d->likeness(least) > threshold))
        ++least;
    const std::vector<uint32_t> pairs = d->wordPairs(t);
    std::vector<uint64_t> sums(n);
    uint64_t *out = sums.data();
    splitWork(n, 4, [&](size_t from, size_t to) {
        for (size_t i = from; i < to; ++i)
            out[i] = titlePairs(t, pairs, i);
    });
    for (size_t i = 0; i < n; ++i)
        if (sums[i] >= least)
            hits.push_back({static_cast<int>(i), sums[i]});
    return hits;
}

struct FuzzyNameSet::Data {
    int longest = 0;
    std::vector<std::string> words;  // the distinct folded words of all the names
    std::vector<NameWord> refs;      // made from words once all are there (they point into them)
    struct Name {
        uint64_t wordCount = 0;   // its words, repetitions included
        size_t batch = 0;
        uint64_t mask = 0;        // its distinct words, as bits of its batch
        bool repeats = false;     // a word stands more than once
        uint32_t times[64] = {};  // by bit: how often that word stands in it
    };
    std::vector<Name> names;
    // Names compared in one pass share one mask of at most 64 words: bit i is refs[words[i]].
    struct Batch {
        std::vector<size_t> words;
        std::vector<int> names;
    };
    std::vector<Batch> batches;
};

FuzzyNameSet::FuzzyNameSet(int longest, const QStringList &names) : d(new Data) {
    d->longest = longest;
    std::vector<std::string> &folded = d->words;
    for (const QString &text : names) {
        std::vector<std::pair<size_t, uint32_t>> own;  // (refs index, times)
        uint64_t count = 0;
        FuzzyWords::ForEachWord(text, [&](QStringView w) {
            std::string f = FuzzyWords::FoldedBytes(w);
            size_t r = size_t(std::find(folded.begin(), folded.end(), f) - folded.begin());
            const auto mine = std::find_if(own.begin(), own.end(), [r](const auto &o) { return o.first == r; });
            if (mine != own.end()) {
                ++mine->second;
                ++count;
                return;
            }
            if (own.size() == 64)
                return;
            if (r == folded.size())
                folded.push_back(std::move(f));
            own.push_back({r, 1});
            ++count;
        });
        // A batch takes the name while its words, with the name's new ones, fit one mask.
        if (d->batches.empty())
            d->batches.emplace_back();
        Data::Batch *batch = &d->batches.back();
        auto fresh = [&](const Data::Batch &b) {
            size_t n = 0;
            for (const auto &o : own)
                n += std::find(b.words.begin(), b.words.end(), o.first) == b.words.end();
            return n;
        };
        if (batch->words.size() + fresh(*batch) > 64) {
            d->batches.emplace_back();
            batch = &d->batches.back();
        }
        Data::Name name;
        name.wordCount = count;
        name.batch = d->batches.size() - 1;
        for (const auto &o : own) {
            auto at = std::find(batch->words.begin(), batch->words.end(), o.first);
            if (at == batch->words.end())
                at = batch->words.insert(batch->words.end(), o.first);
            const size_t bit = size_t(at - batch->words.begin());
            name.mask |= uint64_t(1) << bit;
            name.times[bit] = o.second;
            name.repeats = name.repeats || o.second > 1;
        }
        batch->names.push_back(int(d->names.size()));
        d->names.push_back(name);
    }
    d->refs.reserve(folded.size());
    for (const std::string &w : folded)
        d->refs.push_back(nameWord(w, longest));
}

FuzzyNameSet::~FuzzyNameSet() = default;
FuzzyNameSet::FuzzyNameSet(FuzzyNameSet &&) noexcept = default;
FuzzyNameSet &FuzzyNameSet::operator=(FuzzyNameSet &&) noexcept = default;

int FuzzyNameSet::Count() const { return int(d->names.size()); }

double FuzzyNameSet::Likeness(int name, uint64_t pairs) const {
    const uint64_t words = d->names[size_t(name)].wordCount;
    return words == 0 ? 0.0 : static_cast<double>(pairs) / static_cast<double>(words);
}

std::vector<FuzzyNameSet::Hit> FuzzyNameSet::AtOrAbove(const FuzzyTitles &titles, double threshold) const {
    const FuzzyTitles::Data &t = *titles.d;
    const size_t vocabulary = t.wordMask.size();
    const size_t n = static_cast<size_t>(titles.Count());
    std::vector<Hit> hits;
    std::mutex lock;
    std::vector<uint64_t> masks(vocabulary);
    for (const Data::Batch &batch : d->batches) {
        if (batch.words.empty())
            continue;
        // The batch's words close to each distinct word of the titles.
        splitWork(vocabulary, batch.words.size(), [&](size_t from, size_t to) {
            std::vector<int> row, best;
            const auto *base = reinterpret_cast<const unsigned char *>(t.vocabulary.data());
            for (size_t i = from; i < to; ++i) {
                const WordRef b{base + t.wordStart[i], static_cast<int>(t.wordStart[i + 1] - t.wordStart[i]),
                                t.wordMask[i]};
                const uint64_t triedB = FuzzyWords::TriedFor(b.length, d->longest);
                uint64_t m = 0;
                for (size_t k = 0; k < batch.words.size(); ++k)
                    if (close(d->longest, d->refs[batch.words[k]], b, triedB, row, best))
                        m |= uint64_t(1) << k;
                masks[i] = m;
            }
        });
        splitWork(n, 4, [&](size_t from, size_t to) {
            std::vector<Hit> found;
            for (size_t i = from; i < to; ++i) {
                const uint32_t *w = t.titleWords.data() + t.titleStart[i];
                const uint32_t *end = t.titleWords.data() + t.titleStart[i + 1];
                uint64_t any = 0;
                for (const uint32_t *k = w; k != end; ++k)
                    any |= masks[*k];
                if (any == 0)
                    continue;  // most titles share no word with any name
                for (const int ni : batch.names) {
                    const Data::Name &name = d->names[size_t(ni)];
                    if ((any & name.mask) == 0)
                        continue;
                    FuzzyCover c;
                    c.titleCovered = true;
                    for (const uint32_t *k = w; k != end; ++k) {
                        uint64_t m = masks[*k] & name.mask;
                        c.titleCovered = c.titleCovered && m != 0;
                        if (!name.repeats) {
                            c.pairs += uint64_t(__builtin_popcountll(m));
                            continue;
                        }
                        for (; m; m &= m - 1)
                            c.pairs += name.times[__builtin_ctzll(m)];
                    }
                    c.nameCovered = (any & name.mask) == name.mask;
                    if (static_cast<double>(c.pairs) / static_cast<double>(name.wordCount) >= threshold)
                        found.push_back({ni, int(i), c});
                }
            }
            const std::lock_guard<std::mutex> guard(lock);
            hits.insert(hits.end(), found.begin(), found.end());
        });
    }
    std::sort(hits.begin(), hits.end(),
              [](const Hit &a, const Hit &b) { return a.title != b.title ? a.title < b.title : a.name < b.name; });
    return hits;
}
