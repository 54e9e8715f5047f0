#pragma once
// The ISBN database in memory: the file's bytes, its lines, the key index, and the
// growing arrays they are kept in; shared by the files of the database only.
#include "names/IsbnDatabase.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace IsbnData {

// Maps the pages of a fresh large block in one call instead of one fault per page,
// which is a good part of a load's time otherwise.
void Prefault(void *p, std::size_t bytes);
// Asks for the large pages of a big block, so that it is mapped in a few faults and
// its addresses are translated through few entries.
void LargePages(void *p, std::size_t bytes);

// A growing array of plain records kept with realloc: large blocks grow in place
// (the kernel remaps their pages), so a load never holds an old and a new copy at once.
// Its pages are mapped a piece ahead of the records pushed: a megabyte of large pages,
// or, for an array that is one of many (a part of a load), 64 KB of small pages, so
// that the many do not each hold a large page and a megabyte more than they use.
template <typename T>
class PodArray {
public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    ~PodArray() { std::free(m_p); }
    void push(const T &v) {
        if (m_n == m_cap)
            reserve(m_cap ? m_cap * 2 : 4096, m_large);
        const std::size_t chunk = m_large ? kChunk : kSmallChunk;
        if (m_n % chunk == 0)
            Prefault(m_p + m_n, (m_cap - m_n < chunk ? m_cap - m_n : chunk) * sizeof(T));
        m_p[m_n++] = v;
    }
    // Room for cap records; in large pages unless large is false (then for good).
    void reserve(std::size_t cap, bool large = true) {
        m_large = m_large && large;
        if (cap <= m_cap)
            return;
        void *p = std::realloc(m_p, cap * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_p = static_cast<T *>(p);
        m_cap = cap;
        if (m_large)
            LargePages(m_p + m_n, (m_cap - m_n) * sizeof(T));
    }
    void shrink() {
        if (m_n == m_cap || m_n == 0)
            return;
        if (void *p = std::realloc(m_p, m_n * sizeof(T))) {
            m_p = static_cast<T *>(p);
            m_cap = m_n;
        }
    }
    void clear() {
        std::free(m_p);
        m_p = nullptr;
        m_n = m_cap = 0;
        m_large = true;
    }
    void swap(PodArray &o) noexcept {
        std::swap(m_p, o.m_p);
        std::swap(m_n, o.m_n);
        std::swap(m_cap, o.m_cap);
        std::swap(m_large, o.m_large);
    }
    // n entries left unset; their pages are for the caller to touch.
    void resizeUninitialized(std::size_t n) {
        reserve(n);
        m_n = n;
    }
    void append(const T *p, std::size_t n) {
        reserve(m_n + n);
        if (n)
            std::memcpy(m_p + m_n, p, n * sizeof(T));
        m_n += n;
    }
    std::size_t size() const { return m_n; }
    std::size_t capacity() const { return m_cap; }
    bool large() const { return m_large; }
    T *begin() { return m_p; }
    T *end() { return m_p + m_n; }
    const T *begin() const { return m_p; }
    const T *end() const { return m_p + m_n; }
    const T &operator[](std::size_t i) const { return m_p[i]; }
    T *data() { return m_p; }

private:
    static constexpr std::size_t kChunk = (std::size_t(1) << 20) / sizeof(T);  // about 1 MB
    static constexpr std::size_t kSmallChunk = ((std::size_t(64) << 10) + sizeof(T) - 1) / sizeof(T);  // 64 KB
    T *m_p = nullptr;
    std::size_t m_n = 0, m_cap = 0;
    bool m_large = true;
};

#pragma pack(push, 4)
struct Line {
    quint64 start;
    quint32 length;
};
#pragma pack(pop)

// An entry of the key index: the hash of its key (KeyHash) in the upper half, the
// record in the lower. Sorted as plain numbers, the entries of one key lie together,
// in line order, among the few of other keys with the same hash; a lookup checks the
// record's own keys to tell them apart. So the index holds no key, and sorting it
// never reads the file.
using KeyEntry = quint64;
inline quint32 EntryHash(KeyEntry e) { return quint32(e >> 32); }
inline quint32 EntryRecord(KeyEntry e) { return quint32(e); }
inline KeyEntry MakeEntry(quint32 hash, quint32 record) { return (KeyEntry(hash) << 32) | record; }

struct AsciiUpperTable {
    unsigned char t[256];
    constexpr AsciiUpperTable() : t() {
        for (int i = 0; i < 256; ++i)
            t[i] = (i >= 'a' && i <= 'z') ? static_cast<unsigned char>(i - 32) : static_cast<unsigned char>(i);
    }
};
inline constexpr AsciiUpperTable AsciiUpper;

// The hash of a key's folded bytes: the bytes upper-cased in ASCII on the way when
// asciiUpper, else taken as they are (a key with letters outside ASCII is folded
// whole before, QString::toUpper() in UTF-8). Its upper bits are as good as its lower.
// high, when given, is set to whether a byte is outside ASCII.
inline quint32 KeyHash(const unsigned char *s, std::size_t n, bool asciiUpper, bool *high = nullptr) {
    quint64 h = 0x9E3779B97F4A7C15ull ^ (quint64(n) * 0xFF51AFD7ED558CCDull);
    std::size_t i = 0;
    unsigned any = 0;
    const auto byte = [&](std::size_t at) {
        any |= s[at];
        return quint64(asciiUpper ? AsciiUpper.t[s[at]] : s[at]);
    };
    for (; i + 8 <= n; i += 8) {
        quint64 w = 0;
        for (std::size_t j = 0; j < 8; ++j)
            w |= byte(i + j) << (8 * j);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    quint64 w = 0;
    for (std::size_t j = 0; i + j < n; ++j)
        w |= byte(i + j) << (8 * j);
    h = (h ^ w) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    if (high)
        *high = any >= 0x80;
    return quint32(h);
}

// Calls key(k, n) for every key of a line: the pieces of field 1 between commas (a
// comma at its very end adds none, an empty piece elsewhere is a key), or the one
// empty key of a line with an empty field 1 or without a ";". False for a line
// without a ";".
template <typename F>
inline bool ForEachKey(const unsigned char *line, std::size_t length, F &&key) {
    const void *semi = std::memchr(line, ';', length);
    std::size_t left = semi ? std::size_t(static_cast<const unsigned char *>(semi) - line) : 0;
    const unsigned char *k = line;
    if (!std::memchr(k, ',', left)) {
        key(k, left);
        return semi != nullptr;
    }
    while (left > 0) {
        const void *comma = std::memchr(k, ',', left);
        if (!comma) {
            key(k, left);
            break;
        }
        const std::size_t n = std::size_t(static_cast<const unsigned char *>(comma) - k);
        key(k, n);
        k += n + 1;
        left -= n + 1;
    }
    return true;
}

// The lines of a file's bytes as the database cuts them: a CR LF pair, a lone CR or a
// lone LF ends a line. The next LF is looked for again only once a line has passed it,
// so a file with CR line ends is not searched to its end for every line.
class LineBreaks {
public:
    explicit LineBreaks(const unsigned char *end) : m_end(end) {}
    // The end of the line that begins at p (p < end); next: where the line after begins.
    const unsigned char *cut(const unsigned char *p, const unsigned char *&next) {
        if (!m_nl || m_nl < p) {
            const void *found = std::memchr(p, '\n', std::size_t(m_end - p));
            m_nl = found ? static_cast<const unsigned char *>(found) : m_end;
        }
        next = m_nl == m_end ? m_end : m_nl + 1;
        if (const void *cr = std::memchr(p, '\r', std::size_t(m_nl - p))) {
            const auto *lineEnd = static_cast<const unsigned char *>(cr);
            next = (lineEnd + 1 < m_end && lineEnd[1] == '\n') ? lineEnd + 2 : lineEnd + 1;
            return lineEnd;
        }
        return m_nl;
    }

private:
    const unsigned char *m_end;
    const unsigned char *m_nl = nullptr;
};

// How many lines [p, end) holds, cut as the database cuts them.
inline std::size_t CountLines(const unsigned char *p, const unsigned char *end) {
    LineBreaks breaks(end);
    std::size_t n = 0;
    for (const unsigned char *next; p < end; p = next, ++n)
        breaks.cut(p, next);
    return n;
}

// Where a later part of a file begins: after the first line break at or after mid
// (a CR LF pair kept whole), so that no line is cut in two; size when there is none.
inline std::size_t LineBoundaryAfter(const unsigned char *data, std::size_t mid, std::size_t size) {
    for (std::size_t i = mid; i < size; ++i) {
        if (data[i] == '\n')
            return i + 1;
        if (data[i] == '\r')
            return (i + 1 < size && data[i + 1] == '\n') ? i + 2 : i + 1;
    }
    return size;
}

// Windows-1251 bytes as UTF-16 units.
const char16_t *Cp1251Table();
// Upper-casing of one UTF-16 unit as QString::toUpper() does it; 0 marks a unit whose
// upper case is not one unit (ß, ligatures, surrogates), for which the whole text goes
// through QString::toUpper().
const char16_t *UpperTable();
// QString::toUpper() of every unit of the first plane: upper[c] where it is one unit
// (single[c]), else the longer text in longer (ß, ligatures); surrogates in neither.
struct FirstPlaneUpperCases {
    std::vector<char16_t> upper;
    std::vector<bool> single;
    std::vector<std::pair<char16_t, QString>> longer;
};
const FirstPlaneUpperCases &UpperCases();

// The records of the file or of one part of it: lines and the keys' index.
struct Cut {
    unsigned char *bytes = nullptr;  // the file's contents as read
    std::size_t size = 0;
    bool utf8 = true;
    bool supplementary = true;  // UTF-8 that may hold characters beyond the first plane
    PodArray<Line> lines;
    std::size_t bareLines = 0;  // lines without a ";"
    bool highKeys = false;      // a key with a byte outside ASCII was indexed
    // The index of this part's keys, sorted; its records count from recordBase.
    PodArray<KeyEntry> keys;
    quint32 recordBase = 0;

    // Cuts the lines of [p, end) into records numbered on from the lines already cut;
    // tick(records) comes before every 1000th line and stops the cut when it returns false.
    bool cutLines(const unsigned char *p, const unsigned char *end, const std::function<bool(std::size_t)> &tick);
    // Indexes the keys of the first count lines again (after utf8 has changed).
    void rekey(std::size_t count);
    // A key as the index compares it: ASCII letters upper-cased, a key with other
    // letters QString::toUpper() in UTF-8.
    QByteArray folded(const unsigned char *k, std::size_t n) const;
    // high, when given, is set to whether the key has a byte outside ASCII.
    quint32 keyHash(const unsigned char *k, std::size_t n, bool *high = nullptr) const;

    QString decode(const unsigned char *s, std::size_t n) const;
    // Decodes into out; with an upper table, upper-cased on the way, and a unit whose
    // upper case is not one unit clears simple.
    char16_t *decodeInto(char16_t *out, const unsigned char *s, std::size_t n, const char16_t *upper,
                         bool &simple) const;
    // Builds the record text into out (room for length + 16 units), upper-cased when
    // an upper table is given; returns its trimmed span as [begin, end).
    std::pair<char16_t *, char16_t *> recordText(std::size_t record, char16_t *out,
                                                 const char16_t *upper, bool &simple) const;
    std::pair<char16_t *, char16_t *> recordText(std::size_t record, char16_t *out) const {
        bool simple = true;
        return recordText(record, out, nullptr, simple);
    }
    // The same for a line [line, line + length) of this encoding.
    std::pair<char16_t *, char16_t *> lineText(const unsigned char *line, std::size_t length, char16_t *out,
                                               const char16_t *upper, bool &simple) const;

    // Every 64th entry of the sorted index, bisected first: it stays in the cache, so
    // a lookup touches the big index only within one block.
    static constexpr std::size_t kSampleStep = 64;
    PodArray<KeyEntry> sample;
    void buildSample();
    // The earliest record of this part's index whose key, folded, is key (its hash
    // given), its line read from owner (whose lines are the whole database's); -1 if
    // none.
    qsizetype find(const QByteArray &key, quint32 hash, const Cut &owner) const;
};

// Sorts the entries in place, by value: bucketed on one byte of the hash after the
// other, from the top, small buckets sorted whole; a large index on a few threads
// unless alone. step() comes now and then, and stops the sort when it returns false.
bool SortKeys(PodArray<KeyEntry> &keys, const std::function<bool()> &step, bool alone = false);

// Frees the pages of a block that its owner has done with (the block stays its own).
void Release(void *p, std::size_t bytes);

class LoadWorkers;

// Whether the work is asked to stop (never, without a flag).
inline bool Stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace IsbnData

struct IsbnDatabase::Store : IsbnData::Cut {
    // The later parts of the file, each cut, checked and indexed on a thread of its
    // own; once loaded, the indexes of the later records, in file order, whose lines
    // are the store's own.
    std::vector<std::unique_ptr<Cut>> parts;
    std::unique_ptr<IsbnData::LoadWorkers> workers;

    Store();
    ~Store();
    IsbnData::LoadWorkers &loadWorkers();

    enum class Built { Done, Stopped, Changed };
    // Builds the records and the index of bytes[0, size): read from fd first when
    // fd >= 0, each part by its own thread. Changed when the file was not as long as
    // size (size is then what was read of it in a row, nothing is built) or a read
    // failed (readError set).
    Built build(int fd, std::size_t splitThreshold, const LoadProgress &progress, const std::atomic<bool> *stop,
                int *readError);

    // The earliest record whose key, folded, is key (its hash given); -1 if none.
    qsizetype findKey(const QByteArray &key, quint32 hash) const;
    std::size_t keyCount() const;
    std::size_t indexBytes() const;  // the indexes and their samples
};
