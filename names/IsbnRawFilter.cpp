// The ISBN search's quick test of a stored line, before its text is built.
#include "names/IsbnRawFilter.h"
#include "names/IsbnStore.h"

#include "platform/Cp1251.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <utility>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

inline unsigned char AsciiUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
inline bool IsUpperLetter(unsigned char c) { return c >= 'A' && c <= 'Z'; }

// How QString::toUpper() maps each unit of the first plane: the units whose upper case
// is one unit, by that upper case (so that the units a letter of an upper-cased text
// may come from are found), and the units whose upper case is longer (ß, ŉ, ligatures).
struct CaseData {
    std::vector<std::pair<char16_t, char16_t>> byUpper;  // (upper case, unit), sorted
    std::vector<std::pair<char16_t, QString>> longer;
};

const CaseData &Cases() {
    static const CaseData data = [] {
        const IsbnData::FirstPlaneUpperCases &cases = IsbnData::UpperCases();
        CaseData d;
        // Sorted by counting: units in their order within each upper case.
        std::vector<std::size_t> start(0x10001, 0);
        for (std::size_t c = 0; c < cases.upper.size(); ++c)
            if (cases.single[c])
                ++start[std::size_t(cases.upper[c]) + 1];
        for (std::size_t u = 1; u < start.size(); ++u)
            start[u] += start[u - 1];
        d.byUpper.resize(start.back());
        for (std::size_t c = 0; c < cases.upper.size(); ++c)
            if (cases.single[c])
                d.byUpper[start[cases.upper[c]]++] = {cases.upper[c], char16_t(c)};
        d.longer = cases.longer;
        return d;
    }();
    return data;
}

// The units whose upper case is the unit x.
std::vector<char16_t> UnitsUpperCasedTo(char16_t x) {
    const auto &v = Cases().byUpper;
    std::vector<char16_t> units;
    for (auto it = std::lower_bound(v.begin(), v.end(), std::make_pair(x, char16_t(0)));
         it != v.end() && it->first == x; ++it)
        units.push_back(it->second);
    return units;
}

QByteArray Utf8Of(char16_t c) {
    return QString(QChar(c)).toUtf8();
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

// The first place at or after p where the characters of classes follow each other,
// each in one of its encodings, and the end of that place in *matchEnd; end when
// there is none. Encodings of one character are never prefixes of each other, so the
// first that fits is the only one.
const unsigned char *FindClasses(const unsigned char *p, const unsigned char *end,
                                 const std::vector<std::vector<QByteArray>> &classes,
                                 const std::vector<unsigned char> &anchors, const unsigned char **matchEnd,
                                 const std::vector<unsigned char> &lastAnchors = {}, std::size_t probe = 0) {
    // The encodings are a few bytes each: compared in line rather than by a call.
    auto fits = [end](const unsigned char *at, const QByteArray &e) {
        const std::size_t n = std::size_t(e.size());
        if (std::size_t(end - at) < n)
            return false;
        const auto *b = reinterpret_cast<const unsigned char *>(e.constData());
        for (std::size_t i = 0; i < n; ++i)
            if (at[i] != b[i])
                return false;
        return true;
    };
    // The end of the characters of classes from the k-th on, each in one of its
    // encodings, following each other from at; null when they do not.
    auto rest = [&](const unsigned char *at, std::size_t k) -> const unsigned char * {
        for (; k < classes.size(); ++k) {
            const auto e = std::find_if(classes[k].begin(), classes[k].end(),
                                        [&](const QByteArray &x) { return fits(at, x); });
            if (e == classes[k].end())
                return nullptr;
            at += e->size();
        }
        return at;
    };
#ifdef __SSE2__
    // The characters up to the probe one of one length in all their encodings (Cyrillic
    // in UTF-8 or Windows-1251): sixteen places at a time tested on the last byte of the
    // first character and of the probe one, which lie a fixed distance apart, before a
    // place is compared whole.
    if (!lastAnchors.empty() && anchors.size() <= 8 && lastAnchors.size() <= 8) {
        const std::size_t firstLast = std::size_t(classes.front().front().size()) - 1;
        std::size_t apart = 0;
        for (std::size_t k = 1; k <= probe; ++k)
            apart += std::size_t(classes[k].front().size());
        __m128i a[8], b[8];
        for (std::size_t i = 0; i < anchors.size(); ++i)
            a[i] = _mm_set1_epi8(char(anchors[i]));
        for (std::size_t i = 0; i < lastAnchors.size(); ++i)
            b[i] = _mm_set1_epi8(char(lastAnchors[i]));
        const unsigned char *q = p + firstLast;
        for (; q + apart + 16 <= end; q += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + apart));
            __m128i x = _mm_setzero_si128(), y = _mm_setzero_si128();
            for (std::size_t i = 0; i < anchors.size(); ++i)
                x = _mm_or_si128(x, _mm_cmpeq_epi8(v, a[i]));
            for (std::size_t i = 0; i < lastAnchors.size(); ++i)
                y = _mm_or_si128(y, _mm_cmpeq_epi8(w, b[i]));
            for (unsigned both = unsigned(_mm_movemask_epi8(_mm_and_si128(x, y))); both; both &= both - 1) {
                const unsigned char *start = q + __builtin_ctz(both) - firstLast;
                if (const unsigned char *at = rest(start, 0)) {
                    *matchEnd = at;
                    return start;
                }
            }
        }
        p = q - firstLast;  // the rest the plain way
    }
#endif
    for (const unsigned char *q = p;; ++q) {
        q = FindAnyByte(q, end, anchors, false);  // the last byte of the first character
        if (q == end)
            return end;
        for (const QByteArray &first : classes.front()) {
            const std::size_t back = std::size_t(first.size()) - 1;
            if (static_cast<unsigned char>(first.back()) != *q || std::size_t(q - p) < back || !fits(q - back, first))
                continue;
            if (const unsigned char *at = rest(q + 1, 1)) {
                *matchEnd = at;
                return q - back;
            }
        }
    }
}

// The runs of piece that can only lie inside one field of a record text: the text
// puts a space between its parts, "г." and "с." after year and pages and "ISBN "
// before the printed ISBN. So a run without space or full stop, less a final Г or С,
// and not part of "ISBN", cannot reach into them.
void FieldRuns(const QString &piece, QStringList &runs) {
    QString run;
    auto flush = [&] {
        if (run.endsWith(QChar(0x0413)) || run.endsWith(QChar(0x0421)))  // Г, С
            run.chop(1);
        if (!run.isEmpty() && !QStringLiteral("ISBN").contains(run))
            runs << run;
        run.clear();
    };
    for (QChar c : piece) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('.'))
            flush();
        else
            run.append(c);
    }
    flush();
}

bool IsAscii(const QString &text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

}  // namespace

IsbnRawFilter::IsbnRawFilter(const PreparedSearchExpression &expression, bool utf8, bool supplementary)
    : m_utf8(utf8) {
    const QList<QStringList> groups = expression.RequiredPieces();
    for (const QStringList &group : groups) {
        QStringList runs;
        for (const QString &piece : group)
            FieldRuns(piece, runs);
        // The longest run, one of ASCII alone when there is one almost as long.
        QString best;
        for (const QString &r : std::as_const(runs))
            if (r.size() > best.size() || (r.size() == best.size() && IsAscii(r) && !IsAscii(best)))
                best = r;
        if (best.isEmpty())
            return;  // this group may be met by any line: nothing to skip
        Needle n;
        n.ascii = IsAscii(best);
        if (n.ascii) {
            n.text = best.toLatin1();
        } else {
            // Each character by the bytes of every unit that upper-cases to it.
            for (QChar x : best) {
                std::vector<QByteArray> encodings;
                for (char16_t c : UnitsUpperCasedTo(x.unicode())) {
                    if (utf8) {
                        encodings.push_back(Utf8Of(c));
                    } else {
                        for (int b = 0; b < 0x100; ++b)
                            if (Cp1251::Decode(static_cast<unsigned char>(b)).unicode() == c)
                                encodings.push_back(QByteArray(1, char(b)));
                    }
                }
                n.classes.push_back(std::move(encodings));
            }
            const auto lastBytes = [](const std::vector<QByteArray> &encodings) {
                std::vector<unsigned char> bytes;
                for (const QByteArray &e : encodings)
                    bytes.push_back(static_cast<unsigned char>(e.back()));
                std::sort(bytes.begin(), bytes.end());
                bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
                return bytes;
            };
            n.anchors = lastBytes(n.classes.front());
            // The last bytes of a later character as well, the furthest one that
            // follows characters of one length each in all their encodings.
            for (std::size_t k = 0; k < n.classes.size(); ++k) {
                const auto &c = n.classes[k];
                bool fixed = !c.empty();
                for (const QByteArray &e : c)
                    fixed = fixed && e.size() == c.front().size();
                if (!fixed)
                    break;
                if (k > 0) {
                    n.probe = k;
                    n.lastAnchors = lastBytes(c);
                }
            }
        }
        // Characters that make the run's letters without holding their bytes: for an
        // ASCII run, those outside ASCII that upper-case to them (ı, ſ); for any run,
        // those whose upper case is longer and holds them (ß, ŉ, ligatures).
        std::vector<char16_t> risky;
        if (n.ascii)
            for (QChar x : best)
                for (char16_t c : UnitsUpperCasedTo(x.unicode()))
                    if (c >= 0x80)
                        risky.push_back(c);
        for (const auto &[c, upper] : Cases().longer) {
            bool shares = false;
            for (QChar x : upper)
                shares = shares || best.contains(x);
            if (shares)
                risky.push_back(c);
        }
        for (char16_t c : risky) {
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
        n.anySupplementary = utf8 && supplementary;
        std::sort(n.lead.begin(), n.lead.end());
        n.lead.erase(std::unique(n.lead.begin(), n.lead.end()), n.lead.end());
        m_needles.push_back(std::move(n));
    }
    m_active = true;
}

const unsigned char *IsbnRawFilter::findRisky(const Needle &n, const unsigned char *from,
                                              const unsigned char *limit) const {
    for (const unsigned char *p = from;; ++p) {
        p = FindAnyByte(p, limit, n.lead, n.anySupplementary);
        if (p == limit || !m_utf8 || *p >= 0xF0)
            return p;
        // Valid UTF-8: a lead byte is followed by its whole character, within its line.
        const unsigned c = *p;
        const char16_t ch = c < 0xE0 ? char16_t(((c & 0x1F) << 6) | (p[1] & 0x3F))
                                     : char16_t(((c & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
        for (char16_t r : n.risky)
            if (r == ch)
                return p;
    }
}

bool IsbnRawFilter::MayMatch(const unsigned char *begin, const unsigned char *end, const unsigned char *horizon) {
    // No match runs over a line break (the runs hold none), so a search up to the end
    // of a line is whole for every line before it. Each search ends at the horizon,
    // which keeps the work of one call small.
    for (Needle &n : m_needles) {
        if (!n.next || n.next < begin) {
            if (n.ascii) {
                n.next = FindFolded(begin, horizon, n.text);
            } else {
                const unsigned char *matchEnd = horizon;
                n.next = n.classes.front().empty()
                             ? horizon
                             : FindClasses(begin, horizon, n.classes, n.anchors, &matchEnd, n.lastAnchors, n.probe);
            }
        }
        if (n.next < end)
            return true;
        if (n.lead.empty() && !n.anySupplementary)
            continue;
        if (!n.nextRisky || n.nextRisky < begin)
            n.nextRisky = findRisky(n, begin, horizon);
        if (n.nextRisky < end)
            return true;
    }
    return false;
}

const unsigned char *IsbnRawFilter::NextCandidate() const {
    const unsigned char *first = nullptr;
    for (const Needle &n : m_needles) {
        const unsigned char *at = n.next;
        if ((!n.lead.empty() || n.anySupplementary) && n.nextRisky < at)
            at = n.nextRisky;
        if (!first || at < first)
            first = at;
    }
    return first;
}
