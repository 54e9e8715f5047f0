#include "names/IsbnRawFilter.h"

#include "platform/Cp1251.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

inline unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline bool IsUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// Characters outside ASCII whose upper case holds ASCII characters (ß, ı, ſ, ŉ, the
// ligatures...), with that upper case: only through them does an upper-cased text get
// ASCII letters that its bytes do not have.
const std::vector<std::pair<char16_t, QString>> &UpperToAscii() {
    static const std::vector<std::pair<char16_t, QString>> list = [] {
        std::vector<std::pair<char16_t, QString>> l;
        for (int c = 0x80; c < 0x10000; ++c) {
            const QChar ch(static_cast<char16_t>(c));
            if (ch.isSurrogate())
                continue;
            const QString u = QString(ch).toUpper();
            for (QChar x : u)
                if (x.unicode() < 0x80) {
                    l.emplace_back(char16_t(c), u);
                    break;
                }
        }
        return l;
    }();
    return list;
}

// The first place at or after p where needle (upper-case ASCII) starts, bytes compared
// with ASCII letters folded; end when there is none.
const unsigned char *FindFolded(const unsigned char *p, const unsigned char *end, const QByteArray &needle) {
    const std::size_t m = std::size_t(needle.size());
    if (std::size_t(end - p) < m)
        return end;
    const auto *w = reinterpret_cast<const unsigned char *>(needle.constData());
    const unsigned char *last = end - m;  // the last start that fits
    auto rest = [&](const unsigned char *at) {
        for (std::size_t i = 1; i + 1 < m; ++i)
            if (AsciiUpper(at[i]) != w[i])
                return false;
        return true;
    };
#ifdef __SSE2__
    // Sixteen starts at a time tested on the needle's first and last byte.
    const bool foldFirst = IsUpperLetter(w[0]), foldLast = IsUpperLetter(w[m - 1]);
    const __m128i firstOr = _mm_set1_epi8(char(foldFirst ? 0x20 : 0));
    const __m128i lastOr = _mm_set1_epi8(char(foldLast ? 0x20 : 0));
    const __m128i first = _mm_set1_epi8(char(foldFirst ? w[0] | 0x20 : w[0]));
    const __m128i final = _mm_set1_epi8(char(foldLast ? w[m - 1] | 0x20 : w[m - 1]));
    for (; p + 15 <= last; p += 16) {
        const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), firstOr);
        const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + m - 1)), lastOr);
        unsigned both = unsigned(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, final))));
        while (both) {
            const unsigned char *at = p + __builtin_ctz(both);
            if (rest(at))
                return at;
            both &= both - 1;
        }
    }
#endif
    for (; p <= last; ++p)
        if (AsciiUpper(p[0]) == w[0] && AsciiUpper(p[m - 1]) == w[m - 1] && rest(p))
            return p;
    return end;
}

// The first byte at or after p that is one of bytes or, with supplementary, 0xF0 to 0xF4.
const unsigned char *FindAnyByte(const unsigned char *p, const unsigned char *end,
                                 const std::vector<unsigned char> &bytes, bool supplementary) {
#ifdef __SSE2__
    if (bytes.size() <= 8) {
        __m128i set[8];
        for (std::size_t i = 0; i < bytes.size(); ++i)
            set[i] = _mm_set1_epi8(char(bytes[i]));
        const __m128i f0 = _mm_set1_epi8(char(0xF0)), four = _mm_set1_epi8(4);
        for (; p + 16 <= end; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            __m128i hit = _mm_setzero_si128();
            for (std::size_t i = 0; i < bytes.size(); ++i)
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, set[i]));
            if (supplementary) {
                const __m128i t = _mm_sub_epi8(v, f0);
                hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_min_epu8(t, four), t));
            }
            if (const int mask = _mm_movemask_epi8(hit))
                return p + __builtin_ctz(unsigned(mask));
        }
    }
#endif
    bool table[256] = {};
    for (unsigned char b : bytes)
        table[b] = true;
    for (; p < end; ++p)
        if (table[*p] || (supplementary && *p >= 0xF0 && *p <= 0xF4))
            return p;
    return end;
}

// The runs of ASCII characters in piece that can only lie inside one field of a record
// text: the text puts a space between its parts, "г." and "с." after year and pages
// and "ISBN " before the printed ISBN, so a run without space or full stop that is not
// part of "ISBN" cannot reach into them (Г and С are not ASCII).
void FieldRuns(const QString &piece, QStringList &runs) {
    QString run;
    auto flush = [&] {
        if (!run.isEmpty() && !QStringLiteral("ISBN").contains(run))
            runs << run;
        run.clear();
    };
    for (QChar c : piece) {
        if (c.unicode() >= 0x80 || c == QLatin1Char(' ') || c == QLatin1Char('.'))
            flush();
        else
            run.append(c);
    }
    flush();
}

}  // namespace

IsbnRawFilter::IsbnRawFilter(const PreparedSearchExpression &expression, bool utf8, const unsigned char *end)
    : m_utf8(utf8), m_end(end) {
    const QList<QStringList> groups = expression.RequiredPieces();
    for (const QStringList &group : groups) {
        QStringList runs;
        for (const QString &piece : group)
            FieldRuns(piece, runs);
        QString best;
        for (const QString &r : std::as_const(runs))
            if (r.size() > best.size())
                best = r;
        if (best.isEmpty())
            return;  // this group may be met by any line: nothing to skip
        Needle n;
        n.text = best.toLatin1();
        for (const auto &[c, upper] : UpperToAscii()) {
            bool shares = false;
            for (QChar x : upper)
                shares = shares || (x.unicode() < 0x80 && best.contains(x));
            if (!shares)
                continue;
            n.risky.push_back(c);
            if (utf8) {
                n.lead.push_back(c < 0x800 ? (0xC0 | (c >> 6)) : (0xE0 | (c >> 12)));
            } else {
                for (int b = 0x80; b < 0x100; ++b)
                    if (Cp1251::Decode(static_cast<unsigned char>(b)).unicode() == c)
                        n.lead.push_back(static_cast<unsigned char>(b));
            }
        }
        // What lies beyond the first plane is upper-cased by the text as a whole.
        n.anySupplementary = utf8;
        std::sort(n.lead.begin(), n.lead.end());
        n.lead.erase(std::unique(n.lead.begin(), n.lead.end()), n.lead.end());
        m_needles.push_back(std::move(n));
    }
    m_active = true;
}

const unsigned char *IsbnRawFilter::findRisky(const Needle &n, const unsigned char *from) const {
    for (const unsigned char *p = from;; ++p) {
        p = FindAnyByte(p, m_end, n.lead, n.anySupplementary);
        if (p == m_end || !m_utf8 || *p >= 0xF0)
            return p;
        // Valid UTF-8: a lead byte is followed by its whole character.
        const unsigned c = *p;
        const char16_t ch = c < 0xE0 ? char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F))
                                     : char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        for (char16_t r : n.risky)
            if (r == ch)
                return p;
    }
}

bool IsbnRawFilter::MayMatch(const unsigned char *begin, const unsigned char *end) {
    for (Needle &n : m_needles) {
        if (!n.next || n.next < begin)
            n.next = FindFolded(begin, m_end, n.text);
        if (n.next < end && end - n.next >= n.text.size())
            return true;
        if (n.lead.empty() && !n.anySupplementary)
            continue;
        if (!n.nextRisky || n.nextRisky < begin)
            n.nextRisky = findRisky(n, begin);
        if (n.nextRisky < end)
            return true;
    }
    return false;
}
