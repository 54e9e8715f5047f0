// The ISBN database: UTF-8 check, record fields and texts, key index, load and search.
#include "names/IsbnDatabase.h"

#include "names/IsbnRawFilter.h"

#include "platform/Cp1251.h"
#include "textmatch/TextRules.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QFile>
#include <QtGlobal>
#include <QVarLengthArray>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <mutex>
#include <new>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Gives the kernel a hint for the whole units of align bytes within a block; failure
// is harmless.
void AdviseWithin(void *p, std::size_t bytes, std::uintptr_t align, int advice) {
    const std::uintptr_t from = (std::uintptr_t(p) + align - 1) & ~(align - 1);
    const std::uintptr_t to = (std::uintptr_t(p) + bytes) & ~(align - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, advice);
}

// Maps the pages of a fresh large block in one call instead of one fault per page,
// which is a good part of a load's time otherwise.
void Prefault(void *p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (bytes >= (std::size_t(1) << 16))
        AdviseWithin(p, bytes, page, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

// Asks for the large pages of a big block, so that it is mapped in a few faults and
// its addresses are translated through few entries.
void LargePages(void *p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    AdviseWithin(p, bytes, std::uintptr_t(2) << 20, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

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
constexpr AsciiUpperTable AsciiUpper;

inline quint64 BigEndian64(const unsigned char *b) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | b[i];
    return v;
}

void PackPrefix(const unsigned char *s, std::size_t n, quint64 &hi, quint64 &lo) {
    unsigned char b[16] = {};
    const std::size_t m = n < 16 ? n : 16;
    for (std::size_t i = 0; i < m; ++i)
        b[i] = AsciiUpper.t[s[i]];
    hi = BigEndian64(b);
    lo = BigEndian64(b + 8);
}

// Keys ordered by their upper-cased bytes (code point order), so that equality in
// the order is equality ignoring letter case, which is all a lookup asks of it.
int CompareKeyBytes(const unsigned char *a, std::size_t la, const unsigned char *b, std::size_t lb,
                    std::size_t from) {
    const std::size_t n = la < lb ? la : lb;
    for (std::size_t i = from; i < n; ++i) {
        const unsigned char ca = AsciiUpper.t[a[i]], cb = AsciiUpper.t[b[i]];
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return la < lb ? -1 : (la > lb ? 1 : 0);
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) of s[from, n);
// returns the end of the last whole character checked, which is short of n only when a
// character is cut by n and final is false; -1 for bytes that are not UTF-8.
qint64 CheckUtf8(const unsigned char *s, std::size_t from, std::size_t n, bool final) {
    std::size_t i = from;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes at a time while they hold only ASCII and two-byte characters
        // (Latin and Cyrillic text): every continuation byte must follow a lead byte
        // C2 to DF and every such lead byte must be followed by one.
        bool afterLead = false;  // the last byte of the block before was a lead byte
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const unsigned high = unsigned(_mm_movemask_epi8(v));
            if (high == 0 && !afterLead) {
                i += 16;
                continue;
            }
            const __m128i top2 = _mm_and_si128(v, _mm_set1_epi8(char(0xC0)));
            const __m128i top3 = _mm_and_si128(v, _mm_set1_epi8(char(0xE0)));
            const unsigned cont = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top2, _mm_set1_epi8(char(0x80)))));
            const unsigned lead = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top3, _mm_set1_epi8(char(0xC0)))));
            const unsigned overlong = unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xC0)))));
            if ((high & ~(cont | lead)) != 0)
                break;  // three- or four-byte characters (or bytes never in UTF-8): the plain way
            if (overlong != 0 || cont != (((lead << 1) | unsigned(afterLead)) & 0xFFFF))
                return -1;
            afterLead = (lead >> 15) & 1;
            i += 16;
        }
        if (afterLead)
            --i;  // the lead byte is checked again with its continuation below
        const std::size_t plainEnd = std::min(n, i + 16);
#else
        const std::size_t plainEnd = n;
#endif
        while (i < plainEnd) {
            const unsigned c = s[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            const std::size_t len = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
            if (len == 0)
                return -1;
            if (i + len > n)
                return final ? -1 : qint64(i);
            for (std::size_t k = 1; k < len; ++k)
                if ((s[i + k] & 0xC0) != 0x80)
                    return -1;
            if ((c == 0xE0 && s[i + 1] < 0xA0) || (c == 0xED && s[i + 1] >= 0xA0) ||
                (c == 0xF0 && s[i + 1] < 0x90) || (c == 0xF4 && s[i + 1] >= 0x90))
                return -1;
            i += len;
        }
    }
    return qint64(i);
}

// Decoding of validated UTF-8; never writes more units than it reads bytes.
char16_t *DecodeUtf8(char16_t *out, const unsigned char *s, const unsigned char *e) {
    while (s < e) {
        const unsigned c = *s;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++s;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else {
            const unsigned cp = (((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) |
                                 (s[3] & 0x3F)) - 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
            s += 4;
        }
    }
    return out;
}

const char16_t *Cp1251Table() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(256);
        for (int b = 0; b < 256; ++b)
            t[b] = Cp1251::Decode(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    return table.data();
}

// Upper-casing of one UTF-16 unit as QString::toUpper() does it; 0 marks a unit whose
// upper case is not one unit (ß, ligatures, surrogates), for which the whole text goes
// through QString::toUpper().
const char16_t *UpperTable() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(0x10000);
        for (int c = 0; c < 0x10000; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate()) {
                t[c] = 0;
                continue;
            }
            const QString u = QString(ch).toUpper();
            t[c] = u.size() == 1 ? u.at(0).unicode() : char16_t(0);
        }
        return t;
    }();
    return table.data();
}

bool IsBlankName(const unsigned char *s, std::size_t n) {
    static const char blank[] = "BLANK_NAME";
    if (n != 10)
        return false;
    for (std::size_t i = 0; i < 10; ++i)
        if (AsciiUpper.t[s[i]] != static_cast<unsigned char>(blank[i]))
            return false;
    return true;
}

// The six fields of a line: each of fields 1 to 5 is cut before the next ";" of the
// remainder (empty when there is none, the remainder staying whole); field 6 is what is left.
struct Fields {
    const unsigned char *p[6];
    std::size_t n[6];
};

void CutFields(const unsigned char *line, std::size_t length, Fields &f) {
    const unsigned char *rem = line;
    std::size_t left = length;
    for (int i = 0; i < 5; ++i) {
        const void *semi = left ? std::memchr(rem, ';', left) : nullptr;
        if (semi) {
            f.p[i] = rem;
            f.n[i] = static_cast<const unsigned char *>(semi) - rem;
            left -= f.n[i] + 1;
            rem += f.n[i] + 1;
        } else {
            f.p[i] = rem;
            f.n[i] = 0;
        }
    }
    f.p[5] = rem;
    f.n[5] = left;
}

}  // namespace

QString NormalizeIsbn(const QString &text) {
    const char16_t *begin = QStringView(text).utf16(), *trimmedBegin = begin, *trimmedEnd = begin + text.size();
    TrimLowRange(trimmedBegin, trimmedEnd);
    const qsizetype b = trimmedBegin - begin, e = trimmedEnd - begin;
    QString key;
    key.reserve(e - b);
    for (qsizetype i = b; i < e; ++i) {
        char16_t c = text.at(i).unicode();
        const bool keep = (c >= u'0' && c <= u'9') || c == u'X' || c == u'x' || c == u'Х' || c == u'х';
        if (!keep)
            continue;  // became a space, and spaces are removed
        if (i == e - 1) {
            if (c == u'х')
                c = u'x';
            else if (c == u'Х')
                c = u'X';
        }
        key.append(QChar(c));
    }
    return key;
}

void SplitAtCommas(const QString &text, QStringList &pieces) {
    pieces.clear();
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype comma = rest.indexOf(QLatin1Char(','));
        if (comma < 0) {
            pieces.append(rest.toString());
            break;
        }
        pieces.append(rest.left(comma).toString());
        rest = rest.mid(comma + 1);
    }
}

namespace {
// The records of the file or of one part of it: lines, keys and the folded keys.
struct Cut {
    unsigned char *bytes = nullptr;  // the file's contents as read
    std::size_t size = 0;
    bool utf8 = true;
    PodArray<Line> lines;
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
    template <typename Tick>
    bool cutLines(const unsigned char *p, const unsigned char *end, Tick &&tick) {
        // Room for short lines with two keys each, taken only as it is used.
        lines.reserve(std::size_t(end - p) / 64 + 16);
        keys.reserve(std::size_t(end - p) / 32 + 16);
        // The next LF at or after p (or end), looked for again only once p has passed it,
        // so a file with CR line ends is not searched to its end for every line.
        const unsigned char *nl = end;
        if (const void *found = std::memchr(p, '\n', std::size_t(end - p)))
            nl = static_cast<const unsigned char *>(found);
        quint32 record = 0;
        while (p < end) {
            if (record % 1000 == 0 && !tick(std::size_t(record)))
                return false;
            if (nl < p) {
                const void *found = std::memchr(p, '\n', std::size_t(end - p));
                nl = found ? static_cast<const unsigned char *>(found) : end;
            }
            const unsigned char *lineEnd = nl;
            const unsigned char *next = nl == end ? end : nl + 1;
            if (const void *cr = std::memchr(p, '\r', std::size_t(nl - p))) {
                lineEnd = static_cast<const unsigned char *>(cr);
                next = (lineEnd + 1 < end && lineEnd[1] == '\n') ? lineEnd + 2 : lineEnd + 1;
            }
            const std::size_t length = std::size_t(lineEnd - p);
            lines.push(Line{quint64(p - bytes), quint32(length)});

            // Field 1 and its keys.
            const void *semi = std::memchr(p, ';', length);
            const std::size_t keyLen = semi ? std::size_t(static_cast<const unsigned char *>(semi) - p) : 0;
            const unsigned char *k = p;
            std::size_t left = keyLen;
            if (!std::memchr(k, ',', left)) {
                addKey(p, k, left, record);
            } else {
                while (left > 0) {
                    const void *comma = std::memchr(k, ',', left);
                    if (!comma) {
                        addKey(p, k, left, record);
                        break;
                    }
                    const std::size_t n = std::size_t(static_cast<const unsigned char *>(comma) - k);
                    addKey(p, k, n, record);
                    k += n + 1;
                    left -= n + 1;
                }
            }
            ++record;
            p = next;
        }
        return true;
    }

    QString decode(const unsigned char *s, std::size_t n) const {
        if (utf8)
            return QString::fromUtf8(reinterpret_cast<const char *>(s), qsizetype(n));
        QString t(qsizetype(n), Qt::Uninitialized);
        const char16_t *table = Cp1251Table();
        char16_t *out = reinterpret_cast<char16_t *>(t.data());
        for (std::size_t i = 0; i < n; ++i)
            out[i] = table[s[i]];
        return t;
    }
    // Decodes into out; with an upper table, upper-cased on the way, and a unit whose
    // upper case is not one unit clears simple.
    char16_t *decodeInto(char16_t *out, const unsigned char *s, std::size_t n, const char16_t *upper,
                         bool &simple) const {
        if (!upper) {
            if (utf8)
                return DecodeUtf8(out, s, s + n);
            const char16_t *table = Cp1251Table();
            for (std::size_t i = 0; i < n; ++i)
                *out++ = table[s[i]];
            return out;
        }
        // Decoded and upper-cased in one pass; units of 0 in the table mark the rare
        // letters whose upper case is longer.
        bool special = false;
        const unsigned char *e = s + n;
        if (utf8) {
            while (s < e) {
                const unsigned c = *s;
                char16_t u;
                if (c < 0x80) {
                    u = upper[c];
                    ++s;
                } else if (c < 0xE0) {
                    u = upper[((c & 0x1F) << 6) | (s[1] & 0x3F)];
                    special |= u == 0;
                    s += 2;
                } else if (c < 0xF0) {
                    u = upper[((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F)];
                    special |= u == 0;
                    s += 3;
                } else {
                    special = true;  // beyond the first plane: the slow way
                    u = 0;
                    s += 4;
                }
                *out++ = u;
            }
        } else {
            const char16_t *table = Cp1251Table();
            for (; s < e; ++s) {
                const char16_t u = upper[table[*s]];
                special |= u == 0 && *s != 0;
                *out++ = u;
            }
        }
        if (special)
            simple = false;
        return out;
    }

    void addKey(const unsigned char *line, const unsigned char *k, std::size_t n, quint32 record) {
        KeyEntry e;
        e.record = record;
        unsigned char any = 0;
        for (std::size_t i = 0; i < n; ++i)
            any |= k[i];
        const std::size_t inLine = std::size_t(k - line);
        if (any < 0x80 && n <= 0xFFFF && inLine <= 0x7FFF) {
            e.ref = quint32(inLine << 16) | quint32(n);
            PackPrefix(k, n, e.hi, e.lo);
        } else {
            const QByteArray folded = any < 0x80 ? QByteArray(reinterpret_cast<const char *>(k), qsizetype(n))
                                                 : decode(k, n).toUpper().toUtf8();
            e.ref = quint32(arenaRefs.size()) | ArenaFlag;
            arenaRefs.push(ArenaRef{quint64(arena.size()), quint32(folded.size())});
            arena.append(folded);
            PackPrefix(reinterpret_cast<const unsigned char *>(folded.constData()), std::size_t(folded.size()),
                       e.hi, e.lo);
        }
        keys.push(e);
    }

    // Builds the record text into out (room for length + 16 units), upper-cased when
    // an upper table is given; returns its trimmed span as [begin, end).
    std::pair<char16_t *, char16_t *> recordText(std::size_t record, char16_t *out,
                                                 const char16_t *upper, bool &simple) const {
        const Line &l = lines[record];
        Fields f;
        CutFields(bytes + l.start, l.length, f);
        char16_t *w = out;
        auto literal = [&](const char16_t *text, const char16_t *upperText) {
            for (const char16_t *c = upper ? upperText : text; *c; ++c)
                *w++ = *c;
        };
        auto part = [&](int field, const char16_t *prefix, const char16_t *suffix, const char16_t *upperSuffix) {
            if (f.n[field] == 0 || IsBlankName(f.p[field], f.n[field]))
                return;
            literal(prefix, prefix);
            w = decodeInto(w, f.p[field], f.n[field], upper, simple);
            literal(suffix, upperSuffix);
        };
        part(2, u"", u"", u"");
        *w++ = u' ';
        part(1, u"", u"", u"");
        *w++ = u' ';
        part(3, u"", u"г.", u"Г.");
        *w++ = u' ';
        part(4, u"", u"с.", u"С.");
        *w++ = u' ';
        part(5, u"ISBN ", u"", u"");
        char16_t *b = out;
        TrimLowRange(b, w);
        return {b, w};
    }
    std::pair<char16_t *, char16_t *> recordText(std::size_t record, char16_t *out) const {
        bool simple = true;
        return recordText(record, out, nullptr, simple);
    }

    // Every 64th entry of the sorted index, bisected first: it stays in the cache, so
    // a lookup touches the big index only within one block.
    static constexpr std::size_t kSampleStep = 64;
    PodArray<KeyEntry> sample;
    void buildSample() {
        sample.clear();
        for (std::size_t i = 0; i < keys.size(); i += kSampleStep)
            sample.push(keys[i]);
        sample.shrink();
    }

    // The folded form of a looked-up key, and its entry for the bisection.
    qsizetype find(const QString &key) const {
        bool ascii = true;
        for (QChar c : key)
            ascii = ascii && c.unicode() < 0x80;
        QVarLengthArray<unsigned char, 64> asciiKey;
        QByteArray folded;
        const unsigned char *fb;
        std::size_t fn;
        if (ascii) {
            asciiKey.resize(key.size());
            for (qsizetype i = 0; i < key.size(); ++i)
                asciiKey[i] = static_cast<unsigned char>(key.at(i).unicode());
            fb = asciiKey.constData();
            fn = std::size_t(asciiKey.size());
        } else {
            folded = key.toUpper().toUtf8();
            fb = reinterpret_cast<const unsigned char *>(folded.constData());
            fn = std::size_t(folded.size());
        }
        KeyEntry probe;
        PackPrefix(fb, fn, probe.hi, probe.lo);
        auto cmp = [&](const KeyEntry &e) {
            if (e.hi != probe.hi)
                return e.hi < probe.hi ? -1 : 1;
            if (e.lo != probe.lo)
                return e.lo < probe.lo ? -1 : 1;
            const std::size_t len = keyLength(e);
            if (len <= 16 && fn <= 16)
                return len < fn ? -1 : (len > fn ? 1 : 0);
            return CompareKeyBytes(keyBytes(e), len, fb, fn, 16);
        };
        const auto smaller = [&](const KeyEntry &e, const KeyEntry &) { return cmp(e) < 0; };
        const std::size_t block =
            std::size_t(std::lower_bound(sample.begin(), sample.end(), probe, smaller) - sample.begin());
        // Entries before block - 1 are all smaller, and entry block * step is not.
        const KeyEntry *from = keys.begin() + (block == 0 ? 0 : (block - 1) * kSampleStep);
        const KeyEntry *to = keys.begin() + std::min(keys.size(), block * kSampleStep + 1);
        const KeyEntry *at = std::lower_bound(from, to, probe, smaller);
        if (at != keys.end() && cmp(*at) == 0)
            return at->record;
        return -1;
    }
};

// Keys of two parts compared: by key alone.
int CompareAcross(const Cut &ca, const KeyEntry &a, const Cut &cb, const KeyEntry &b) {
    if (a.hi != b.hi)
        return a.hi < b.hi ? -1 : 1;
    if (a.lo != b.lo)
        return a.lo < b.lo ? -1 : 1;
    const std::size_t la = ca.keyLength(a), lb = cb.keyLength(b);
    if (la <= 16 && lb <= 16)
        return la < lb ? -1 : (la > lb ? 1 : 0);
    return CompareKeyBytes(ca.keyBytes(a), la, cb.keyBytes(b), lb, 16);
}

// Steps of the sort between which the window may process its events: a run sorted,
// or this many entries merged.
constexpr std::size_t kSortRun = std::size_t(1) << 15;
constexpr std::size_t kMergeStep = std::size_t(1) << 17;

// Sorts c's keys in the index order: runs, then merged pairwise through a second
// array; yield() comes between steps and stops the sort when it returns false.
template <typename Yield>
bool SortKeys(Cut &c, Yield &&yield) {
    const auto less = [&c](const KeyEntry &a, const KeyEntry &b) { return c.before(a, b); };
    const std::size_t n = c.keys.size();
    for (std::size_t i = 0; i < n; i += kSortRun) {
        std::sort(c.keys.begin() + i, c.keys.begin() + std::min(n, i + kSortRun), less);
        if (!yield())
            return false;
    }
    if (n <= kSortRun)
        return true;
    // Its pages are touched by the merges themselves, between the steps: mapped in one
    // go they made the longest stretch without events.
    PodArray<KeyEntry> other;
    other.resizeUninitialized(n);
    KeyEntry *src = c.keys.data(), *dst = other.data();
    std::size_t budget = kMergeStep;
    for (std::size_t width = kSortRun; width < n; width *= 2) {
        for (std::size_t i = 0; i < n; i += 2 * width) {
            const KeyEntry *a = src + i, *ae = src + std::min(n, i + width);
            const KeyEntry *b = ae, *be = src + std::min(n, i + 2 * width);
            KeyEntry *out = dst + i;
            while (a < ae || b < be) {
                KeyEntry *stop = out + budget;
                while (out < stop && a < ae && b < be)
                    *out++ = less(*b, *a) ? *b++ : *a++;
                while (out < stop && a < ae)
                    *out++ = *a++;
                while (out < stop && b < be)
                    *out++ = *b++;
                budget = std::size_t(stop - out);
                if (budget == 0) {
                    if (!yield())
                        return false;
                    budget = kMergeStep;
                }
            }
        }
        std::swap(src, dst);
    }
    if (src != c.keys.data())
        c.keys.swap(other);
    return true;
}

// Whether s[from, to) is valid UTF-8, checked in steps with yield() between them;
// -1 when yield() stopped it.
template <typename Yield>
int CheckUtf8InSteps(const unsigned char *s, std::size_t from, std::size_t to, Yield &&yield) {
    constexpr std::size_t kStep = std::size_t(8) << 20;
    while (from < to) {
        const std::size_t stop = std::min(to, from + kStep);
        const qint64 checked = CheckUtf8(s, from, stop, stop == to);
        if (checked < 0)
            return 0;
        from = std::size_t(checked);
        if (!yield())
            return -1;
    }
    return 1;
}

// Checks UTF-8 as a file comes in, while its bytes are still in the cache.
struct Utf8Follower {
    std::size_t checked;  // the end of the last whole character checked
    bool valid = true;
    void follow(const unsigned char *s, std::size_t available) {
        if (!valid)
            return;
        const qint64 r = CheckUtf8(s, checked, available, false);
        if (r < 0)
            valid = false;
        else
            checked = std::size_t(r);
    }
};

// Where the second part of a file begins: after the first line break at or after mid
// (a CR LF pair kept whole), so that no line is cut in two; size when there is none.
std::size_t LineBoundaryAfter(const unsigned char *data, std::size_t mid, std::size_t size) {
    for (std::size_t i = mid; i < size; ++i) {
        if (data[i] == '\n')
            return i + 1;
        if (data[i] == '\r')
            return (i + 1 < size && data[i + 1] == '\n') ? i + 2 : i + 1;
    }
    return size;
}

// The second thread of a load: runs one task at a time while the loading thread does
// its own share and keeps processing events. It is stopped and joined before the
// data it works on goes away.
class LoadHelper {
public:
    ~LoadHelper() { stop(); }
    void run(std::function<void()> task) {
        join();
        m_done = false;
        m_failed = false;
        m_thread = std::thread([this, task = std::move(task)] {
            try {
                task();
            } catch (...) {
                m_failed = true;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_cv.notify_all();
        });
    }
    // Waits for the task, calling step() every 20 ms meanwhile when there is one;
    // false as soon as step() returns false, after which nothing of this object may be
    // touched (step() may have emptied the database). A failed task is lack of memory.
    bool wait(const std::function<bool()> &step) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (step)
                    m_cv.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; });
                else
                    m_cv.wait(lock, [this] { return m_done; });
                if (m_done)
                    break;
            }
            if (!step())
                return false;
        }
        join();
        if (m_failed)
            throw std::bad_alloc();
        return true;
    }
    void stop() {
        m_cancel = true;
        join();
    }
    bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

    // Results of the tasks.
    int utf8 = 1;
    int readError = 0;
    std::size_t readBytes = 0;
    std::size_t checkFrom = 0, checked = 0;  // the UTF-8 check of a read half
    std::atomic<std::size_t> linesDone{0};
    std::atomic<bool> cutDone{false};

private:
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = true;
    bool m_failed = false;
    std::atomic<bool> m_cancel{false};
};
}  // namespace

struct IsbnDatabase::Store : Cut {
    // The second part of a load cut on the second thread, and the index merged from
    // both parts' sorted keys.
    Cut part;
    PodArray<KeyEntry> merged;
    std::unique_ptr<LoadHelper> helper;

    ~Store() {
        if (helper)
            helper->stop();
        std::free(bytes);
    }
    LoadHelper &loadHelper() {
        if (!helper)
            helper = std::make_unique<LoadHelper>();
        return *helper;
    }
};

IsbnDatabase::IsbnDatabase() : d(std::make_unique<Store>()) {}
IsbnDatabase::~IsbnDatabase() = default;

void IsbnDatabase::Clear() {
    d = std::make_unique<Store>();
    m_ready = true;
    ++m_generation;
}

qsizetype IsbnDatabase::RecordCount() const { return qsizetype(d->lines.size()); }
qsizetype IsbnDatabase::KeyCount() const { return m_ready ? qsizetype(d->keys.size()) : 0; }

bool IsbnDatabase::LoadIsbnDatabase(const QString &fileName, const LoadProgress &progress,
                                    QString *error) {
    Clear();
    if (error)
        error->clear();
    QFile f(fileName);
    if (!f.exists())
        return false;
    const auto fail = [&](const QString &reason) {
        Clear();
        if (error)
            *error = reason;
        return false;
    };
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(f.errorString());
    const quint64 generation = m_generation;
    const auto working = [&] {
        if (progress)
            progress(Stage::Working, 0);
        return m_generation == generation;  // false: emptied or loaded again meanwhile
    };
    try {
        // Read straight into the block the database keeps: the file is in memory once.
        // It is read in small chunks, each checked for UTF-8 while still in the cache,
        // and the window may process its events every few chunks. The block is not
        // prefaulted: the pages fault in on both threads at once, which measured faster.
        static constexpr std::size_t kChunk = std::size_t(256) << 10;
        static constexpr std::size_t kChunksPerStep = 16;
        Store &s = *d;
        std::size_t size = 0, room = f.isSequential() ? 0 : std::size_t(f.size());
        s.bytes = static_cast<unsigned char *>(std::malloc(room + 1));
        if (!s.bytes)
            throw std::bad_alloc();
        LargePages(s.bytes, room);
        // A large file is read in two halves at once, the second by the second thread,
        // whose check begins at the first character that begins in its half.
        std::size_t share = room;
        Utf8Follower mainCheck{0};
        if (room >= m_splitThreshold && room >= 2 && f.handle() >= 0) {
            share = room / 2;
            LoadHelper &helper = s.loadHelper();
            helper.run([&helper, fd = f.handle(), buffer = s.bytes, from = share, to = room] {
                std::size_t at = from;
                Utf8Follower check{from};
                std::size_t begin = from;  // the first character that begins in this half
                while (at < to && !helper.cancelled()) {
                    const std::size_t want = std::min(to - at, kChunk);
                    const ssize_t n = ::pread(fd, buffer + at, want, off_t(at));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0)
                        helper.readError = errno;
                    if (n <= 0)
                        break;
                    if (at == from)
                        while (check.checked < from + std::size_t(n) && check.checked < from + 3 &&
                               (buffer[check.checked] & 0xC0) == 0x80)
                            begin = ++check.checked;
                    at += std::size_t(n);
                    check.follow(buffer, at);
                }
                helper.readBytes = at - from;
                helper.checkFrom = begin;
                helper.checked = check.checked;
                helper.utf8 = check.valid;
            });
        }
        for (std::size_t chunks = 1; size < share; ++chunks) {
            const std::size_t want = std::min(share - size, kChunk);
            const qint64 got = f.read(reinterpret_cast<char *>(s.bytes) + size, qint64(want));
            if (got < 0)
                return fail(f.errorString());
            if (got == 0)
                break;  // the file is shorter than it was
            size += std::size_t(got);
            mainCheck.follow(s.bytes, size);
            if ((chunks % kChunksPerStep == 0 || size == share) && !working())
                return false;
        }
        // Whether the whole file is valid UTF-8, when it was read as large as it was.
        int utf8 = -1;
        bool whole = size == share;
        if (share < room) {
            LoadHelper &helper = *s.helper;
            if (!helper.wait(progress ? std::function<bool()>(working) : std::function<bool()>()))
                return false;
            if (helper.readError)
                return fail(qt_error_string(helper.readError));
            whole = whole && helper.readBytes == room - share;
            if (size == share)
                size += helper.readBytes;
            if (whole)
                utf8 = mainCheck.valid && helper.utf8 &&
                       CheckUtf8(s.bytes, mainCheck.checked, helper.checkFrom, false) == qint64(helper.checkFrom) &&
                       CheckUtf8(s.bytes, helper.checked, room, true) == qint64(room);
            if (!f.seek(qint64(size)))
                return fail(f.errorString());
        } else if (whole) {
            utf8 = mainCheck.valid && CheckUtf8(s.bytes, mainCheck.checked, size, true) == qint64(size);
        }
        // What is left (all of a file of unknown size), to the file's end.
        for (;;) {
            if (size == room) {
                // A file read to its known size is mostly at its end: asked first, so
                // that the block is not grown for nothing.
                char next;
                const qint64 got = f.read(&next, 1);
                if (got < 0)
                    return fail(f.errorString());
                if (got == 0)
                    break;
                room = room ? room + room / 2 : 1 << 16;
                void *grown = std::realloc(s.bytes, room + 1);
                if (!grown)
                    throw std::bad_alloc();
                s.bytes = static_cast<unsigned char *>(grown);
                s.bytes[size++] = static_cast<unsigned char>(next);
                utf8 = -1;
                continue;
            }
            const qint64 got = f.read(reinterpret_cast<char *>(s.bytes) + size, qint64(std::min(room - size, kChunksPerStep * kChunk)));
            if (got < 0)
                return fail(f.errorString());
            if (got == 0)
                break;
            size += std::size_t(got);
            utf8 = -1;  // checked with the rest below
            if (!working())
                return false;
        }
        f.close();
        s.size = size;
        loadStored(progress, utf8);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("Недостаточно памяти для файла ") + fileName);
    }
    return m_generation == generation;  // false when emptied or loaded again meanwhile
}

void IsbnDatabase::LoadBytes(QByteArray bytes, const LoadProgress &progress) {
    Clear();
    auto *copy = static_cast<unsigned char *>(std::malloc(std::size_t(bytes.size()) + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    d->bytes = copy;
    d->size = std::size_t(bytes.size());
    bytes = QByteArray();
    loadStored(progress, -1);
}

void IsbnDatabase::loadStored(const LoadProgress &progress, int knownUtf8) {
    const quint64 generation = m_generation;
    m_ready = false;
    Store &s = *d;
    const unsigned char *data = s.bytes;
    const std::size_t size = s.size;
    // After every call of progress: false when the database was emptied or loaded
    // again meanwhile, and then nothing of the old one may be touched.
    const auto alive = [&] { return m_generation == generation; };
    const std::function<bool()> working = [&] {
        if (progress)
            progress(Stage::Working, 0);
        return alive();
    };
    const std::function<bool()> noStep;

    // A large file is checked, cut and sorted in two parts at once, split at a line
    // boundary near the middle: the second part on the second thread, whose records
    // follow the first part's.
    const std::size_t split = size > 0 && size >= m_splitThreshold ? LineBoundaryAfter(data, size / 2, size) : size;
    LoadHelper *helper = split < size ? &s.loadHelper() : nullptr;
    Cut &part = s.part;

    // UTF-8 when the whole file is valid UTF-8 (known already after a read from a file).
    if (knownUtf8 >= 0) {
        s.utf8 = knownUtf8 == 1;
    } else {
        if (helper)
            helper->run([helper, data, split, size] {
                helper->utf8 = CheckUtf8InSteps(data, split, size, [helper] { return !helper->cancelled(); });
            });
        const int utf8 = CheckUtf8InSteps(data, 0, split, working);
        if (utf8 < 0)
            return;
        if (helper && !helper->wait(progress ? working : noStep))
            return;
        s.utf8 = utf8 == 1 && (!helper || helper->utf8 == 1);
    }
    const unsigned char *p = data;
    if (s.utf8 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        p += 3;

    // The lines and keys; the second thread sorts its part's keys right after.
    if (helper) {
        part.bytes = s.bytes;
        part.size = s.size;
        part.utf8 = s.utf8;
        helper->run([helper, &part, from = data + split, end = data + size] {
            part.cutLines(from, end, [helper](std::size_t records) {
                helper->linesDone.store(records, std::memory_order_release);
                return !helper->cancelled();
            });
            helper->linesDone.store(part.lines.size(), std::memory_order_release);
            helper->cutDone.store(true, std::memory_order_release);
            SortKeys(part, [helper] { return !helper->cancelled(); });
        });
    }
    const bool cut = s.cutLines(p, data + split, [&](std::size_t records) {
        if (!progress)
            return true;
        progress(Stage::Lines, qsizetype(records));
        return alive();
    });
    if (!cut)
        return;
    s.keys.shrink();
    // The record counts of the second part come after the first part's, and "sorting"
    // once every line is cut; meanwhile the window processes its events.
    const std::size_t first = s.lines.size();
    std::size_t nextCount = (first + 999) / 1000 * 1000;
    bool sortingShown = false;
    const std::function<bool()> report = [&] {
        if (!progress)
            return true;
        const bool allCut = !helper || helper->cutDone.load(std::memory_order_acquire);
        const std::size_t reached = first + (helper ? helper->linesDone.load(std::memory_order_acquire) : 0);
        bool shown = false;
        for (; nextCount < reached; nextCount += 1000) {
            progress(Stage::Lines, qsizetype(nextCount));
            if (!alive())
                return false;
            shown = true;
        }
        if (allCut && !sortingShown) {
            sortingShown = true;
            progress(Stage::Sorting, qsizetype(reached));
            return alive();
        }
        if (!shown)
            progress(Stage::Working, 0);
        return alive();
    };
    if (!helper && !report())
        return;  // Sorting shown
    if (!SortKeys(s, report))
        return;
    if (helper) {
        if (!helper->wait(progress ? report : noStep))
            return;
        if (!sortingShown && !report())
            return;

        // The two sorted parts merged: the first thread fills the front half of the
        // index, the second the back half, each taking the least or the greatest
        // entries. Keys of the second part get their records and folded keys renumbered.
        const std::size_t n = s.keys.size() + part.keys.size(), front = n / 2;
        const quint32 recordShift = quint32(first);
        const quint32 refShift = quint32(s.arenaRefs.size());
        const auto shifted = [recordShift, refShift](KeyEntry e) {
            e.record += recordShift;
            if (e.ref & ArenaFlag)
                e.ref += refShift;
            return e;
        };
        s.merged.resizeUninitialized(n);
        KeyEntry *out = s.merged.data();
        helper->run([&s, &part, out, n, front, shifted] {
            Prefault(out + front, (n - front) * sizeof(KeyEntry));
            const KeyEntry *a = s.keys.end(), *b = part.keys.end();
            const KeyEntry *aBegin = s.keys.begin(), *bBegin = part.keys.begin();
            for (KeyEntry *o = out + n; o > out + front;) {
                if (a == aBegin || (b > bBegin && CompareAcross(s, a[-1], part, b[-1]) <= 0))
                    *--o = shifted(*--b);
                else
                    *--o = *--a;
            }
        });
        const KeyEntry *a = s.keys.begin(), *b = part.keys.begin();
        const KeyEntry *aEnd = s.keys.end(), *bEnd = part.keys.end();
        for (KeyEntry *o = out; o < out + front;) {
            KeyEntry *stop = std::min(out + front, o + kMergeStep);
            for (; o < stop; ++o) {
                if (b == bEnd || (a < aEnd && CompareAcross(s, *a, part, *b) <= 0))
                    *o = *a++;
                else
                    *o = shifted(*b++);
            }
            if (!working())
                return;
        }
        if (!helper->wait(progress ? working : noStep) || !working())
            return;
        s.keys.swap(s.merged);
        s.merged.clear();
        s.lines.append(part.lines.begin(), part.lines.size());
        const quint64 arenaShift = quint64(s.arena.size());
        for (const ArenaRef &r : part.arenaRefs)
            s.arenaRefs.push(ArenaRef{r.offset + arenaShift, r.length});
        s.arena.append(part.arena);
        part.lines.clear();
        part.keys.clear();
        part.arenaRefs.clear();
        part.arena = QByteArray();
    }
    // Shrunk only now: the first part's room mostly holds the second part's lines too.
    s.lines.shrink();
    s.buildSample();
    s.arena.squeeze();
    m_ready = true;
}

QString IsbnDatabase::IsbnRecordText(qsizetype record) const {
    if (record < 0 || record >= RecordCount())
        return QString();
    QVarLengthArray<char16_t, 512> buffer(qsizetype(d->lines[std::size_t(record)].length) + 16);
    const auto span = d->recordText(std::size_t(record), buffer.data());
    return QString(reinterpret_cast<const QChar *>(span.first), span.second - span.first);
}

qsizetype IsbnDatabase::FindKey(const QString &key) const {
    if (!m_ready)
        return -1;
    return d->find(key);
}

qsizetype IsbnDatabase::LookupRecord(const QString &text) const {
    return FindKey(NormalizeIsbn(text));
}

QString IsbnDatabase::IsbnLookup(const QString &text) const {
    const qsizetype r = LookupRecord(text);
    return r < 0 ? QString() : IsbnRecordText(r);
}

void IsbnDatabase::SearchIsbnDatabase(const QString &expression,
                                      const std::function<void(const QString &)> &matched,
                                      const SearchProgress &progress) const {
    const PreparedSearchExpression prepared(expression.toUpper());
    const char16_t *upperTable = UpperTable();
    const quint64 generation = m_generation;
    // Lines whose bytes cannot hold what a match needs are skipped unbuilt.
    IsbnRawFilter filter(prepared, d->utf8);
    const bool filtered = filter.Active();
    m_lastExamined = 0;
    std::vector<char16_t> upper;
    const unsigned char *horizon = nullptr;  // the end of the last line of the progress step
    for (std::size_t r = 0; r < d->lines.size(); ++r) {
        const Line &line = d->lines[r];
        if (r % 500 == 0) {
            const Line &last = d->lines[std::min(d->lines.size(), r + 500) - 1];
            horizon = d->bytes + last.start + last.length;
        }
        bool hit = false;
        if (!filtered || filter.MayMatch(d->bytes + line.start, d->bytes + line.start + line.length, horizon)) {
            ++m_lastExamined;
            const std::size_t room = line.length + 16;
            if (upper.size() < room)
                upper.resize(room);
            // The upper-cased text is built directly; the text as shown only for a match.
            bool simple = true;
            const auto span = d->recordText(r, upper.data(), upperTable, simple);
            const qsizetype n = qsizetype(span.second - span.first);
            if (simple)
                hit = prepared.Matches(QString::fromRawData(reinterpret_cast<const QChar *>(span.first), n));
            else
                hit = prepared.Matches(IsbnRecordText(qsizetype(r)).toUpper());
        }
        if (hit && matched)
            matched(IsbnRecordText(qsizetype(r)));
        if (r % 500 == 0 && progress) {
            progress(qsizetype(r));
            if (m_generation != generation || !m_ready)
                return;
        }
    }
}

QStringList IsbnDatabase::IndexKeys(qsizetype record) const {
    QStringList keys;
    if (!m_ready)
        return keys;
    for (const KeyEntry &e : d->keys) {
        if (qsizetype(e.record) != record)
            continue;
        const auto *k = reinterpret_cast<const char *>(d->keyBytes(e));
        const qsizetype n = qsizetype(d->keyLength(e));
        keys << ((e.ref & ArenaFlag) ? QString::fromUtf8(k, n) : d->decode(d->keyBytes(e), std::size_t(n)));
    }
    return keys;
}

std::size_t IsbnDatabase::MemoryBytes() const {
    return d->size + d->lines.capacity() * sizeof(Line) + d->keys.capacity() * sizeof(KeyEntry) +
           d->arenaRefs.capacity() * sizeof(ArenaRef) +
           std::size_t(d->arena.capacity());
}
