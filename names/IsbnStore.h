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
template <typename T>
class PodArray {
public:
    PodArray() = default;
    PodArray(const PodArray &) = delete;
    PodArray &operator=(const PodArray &) = delete;
    ~PodArray() { std::free(m_p); }
    void push(const T &v) {
        if (m_n == m_cap)
            reserve(m_cap ? m_cap * 2 : 4096);
        if (m_n % kChunk == 0)
            Prefault(m_p + m_n, (m_cap - m_n < kChunk ? m_cap - m_n : kChunk) * sizeof(T));
        m_p[m_n++] = v;
    }
    void reserve(std::size_t cap) {
        if (cap <= m_cap)
            return;
        void *p = std::realloc(m_p, cap * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        m_p = static_cast<T *>(p);
        m_cap = cap;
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
    }
    void swap(PodArray &o) noexcept {
        std::swap(m_p, o.m_p);
        std::swap(m_n, o.m_n);
        std::swap(m_cap, o.m_cap);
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
    T *begin() { return m_p; }
    T *end() { return m_p + m_n; }
    const T *begin() const { return m_p; }
    const T *end() const { return m_p + m_n; }
    const T &operator[](std::size_t i) const { return m_p[i]; }
    T *data() { return m_p; }

private:
    static constexpr std::size_t kChunk = (std::size_t(1) << 20) / sizeof(T);  // about 1 MB
    T *m_p = nullptr;
    std::size_t m_n = 0, m_cap = 0;
};

#pragma pack(push, 4)
struct Line {
    quint64 start;
    quint32 length;
};
#pragma pack(pop)

// A key of the index: its first 16 bytes (upper-cased, big-endian, zero-padded) so
// that most comparisons never leave the entry; its record; and where the whole key
// lies: within the record's line (offset and length), or, for a key with letters
// outside ASCII or a very long one, folded in the arena (ArenaFlag, index of its ref).
struct KeyEntry {
    quint64 hi, lo;
    quint32 record;
    quint32 ref;
};
constexpr quint32 ArenaFlag = quint32(1) << 31;
struct ArenaRef {
    quint64 offset;
    quint32 length;
};

struct AsciiUpperTable {
    unsigned char t[256];
    constexpr AsciiUpperTable() : t() {
        for (int i = 0; i < 256; ++i)
            t[i] = (i >= 'a' && i <= 'z') ? static_cast<unsigned char>(i - 32) : static_cast<unsigned char>(i);
    }
};
inline constexpr AsciiUpperTable AsciiUpper;

inline quint64 BigEndian64(const unsigned char *b) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | b[i];
    return v;
}

inline void PackPrefix(const unsigned char *s, std::size_t n, quint64 &hi, quint64 &lo) {
    unsigned char b[16] = {};
    const std::size_t m = n < 16 ? n : 16;
    for (std::size_t i = 0; i < m; ++i)
        b[i] = AsciiUpper.t[s[i]];
    hi = BigEndian64(b);
    lo = BigEndian64(b + 8);
}

// Keys ordered by their upper-cased bytes (code point order), so that equality in
// the order is equality ignoring letter case, which is all a lookup asks of it.
inline int CompareKeyBytes(const unsigned char *a, std::size_t la, const unsigned char *b, std::size_t lb,
                    std::size_t from) {
    const std::size_t n = la < lb ? la : lb;
    for (std::size_t i = from; i < n; ++i) {
        const unsigned char ca = AsciiUpper.t[a[i]], cb = AsciiUpper.t[b[i]];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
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

// The records of the file or of one part of it: lines, keys and the folded keys.
struct Cut {
    unsigned char *bytes = nullptr;  // the file's contents as read
    std::size_t size = 0;
    bool utf8 = true;
    bool supplementary = true;  // UTF-8 that may hold characters beyond the first plane
    PodArray<Line> lines;
    std::size_t bareLines = 0;  // lines without a ";"
    PodArray<KeyEntry> keys;
    PodArray<ArenaRef> arenaRefs;
    QByteArray arena;  // upper-cased UTF-8 of keys with letters outside ASCII

    const unsigned char *keyBytes(const KeyEntry &e) const {
        if (e.ref & ArenaFlag)
            return reinterpret_cast<const unsigned char *>(arena.constData()) +
                   arenaRefs[e.ref & ~ArenaFlag].offset;
        return bytes + lines[e.record].start + (e.ref >> 16);
    }
    std::size_t keyLength(const KeyEntry &e) const {
        return (e.ref & ArenaFlag) ? arenaRefs[e.ref & ~ArenaFlag].length : (e.ref & 0xFFFF);
    }
    int compareKeys(const KeyEntry &a, const KeyEntry &b) const {
        if (a.hi != b.hi)
            return a.hi < b.hi ? -1 : 1;
        if (a.lo != b.lo)
            return a.lo < b.lo ? -1 : 1;
        const std::size_t la = keyLength(a), lb = keyLength(b);
        if (la <= 16 && lb <= 16)
            return la < lb ? -1 : (la > lb ? 1 : 0);
        return CompareKeyBytes(keyBytes(a), la, keyBytes(b), lb, 16);
    }
    // The index order: by key, equal keys by line, then by place in the line.
    bool before(const KeyEntry &a, const KeyEntry &b) const {
        const int c = compareKeys(a, b);
        if (c != 0)
            return c < 0;
        return a.record != b.record ? a.record < b.record : a.ref < b.ref;
    }

    // Cuts the lines of [p, end) into records numbered from 0; tick(records) comes
    // before every 1000th line and stops the cut when it returns false.
    bool cutLines(const unsigned char *p, const unsigned char *end, const std::function<bool(std::size_t)> &tick);
    void addKey(const unsigned char *line, const unsigned char *k, std::size_t n, quint32 record);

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
    // The record of a looked-up key (folded for the bisection), -1 if none.
    qsizetype find(const QString &key) const;
};

// Keys of two parts compared: by key alone.
inline int CompareAcross(const Cut &ca, const KeyEntry &a, const Cut &cb, const KeyEntry &b) {
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    const std::size_t la = ca.keyLength(a), lb = cb.keyLength(b);
    if (la <= 16 && lb <= 16)
        return la < lb ? -1 : (la > lb ? 1 : 0);
    return CompareKeyBytes(ca.keyBytes(a), la, cb.keyBytes(b), lb, 16);
}

// Steps of the sort between which progress comes and the load may stop: a run sorted,
// or this many entries merged.
constexpr std::size_t kSortRun = std::size_t(1) << 15;
constexpr std::size_t kMergeStep = std::size_t(1) << 17;

// Sorts c's keys in the index order: runs, then merged pairwise through a second
// array; yield() comes between steps and stops the sort when it returns false.
bool SortKeys(Cut &c, const std::function<bool()> &yield);

class LoadHelper;

// Whether the work is asked to stop (never, without a flag).
inline bool Stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace IsbnData

struct IsbnDatabase::Store : IsbnData::Cut {
    // The second part of a load cut on the second thread, and the index merged from
    // both parts' sorted keys.
    Cut part;
    IsbnData::PodArray<IsbnData::KeyEntry> merged;
    std::unique_ptr<IsbnData::LoadHelper> helper;

    Store();
    ~Store();
    IsbnData::LoadHelper &loadHelper();
};
