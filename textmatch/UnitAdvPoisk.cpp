// The search-expression matcher: normalising, wildcards and the prepared expression.
#include "textmatch/UnitAdvPoisk.h"

#include "textmatch/TextRules.h"

#include <QStringList>

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <utility>
#include <vector>

namespace {

const QChar kAny = QLatin1Char('?');

bool isLowSurrogateAfterHigh(QStringView text, qsizetype i) {
    return i > 0 && text[i].isLowSurrogate() && text[i - 1].isHighSurrogate();
}

// Whether pattern (with "?") matches text at unit offset i. A "?" takes one whole
// character, so a surrogate pair counts as one, as it would as a single "?" in 1251.
bool matchesAt(QStringView pattern, QStringView text, qsizetype i) {
    const qsizetype n = text.size();
    qsizetype k = i;
    for (const QChar c : pattern) {
        if (k >= n)
            return false;
        if (c == kAny) {
            k += (text[k].isHighSurrogate() && k + 1 < n && text[k + 1].isLowSurrogate()) ? 2 : 1;
        } else {
            if (text[k] != c)
                return false;
            ++k;
        }
    }
    return true;
}

// Offset of the first exact occurrence of a non-empty needle at or after from, or -1.
// Titles are short and searched by the hundred thousand: eight starts at a time are
// tested on the needle's first and last characters before the rest is compared.
qsizetype findPlain(QStringView text, QStringView needle, qsizetype from = 0) {
    const qsizetype m = needle.size();
    if (m == 1)
        return text.indexOf(needle[0], from);
    const char16_t *t = text.utf16();
    const char16_t *w = needle.utf16();
    const qsizetype last = text.size() - m;  // the last start that fits
    const size_t middle = size_t(m - 2) * sizeof(char16_t);
    qsizetype i = from;
#ifdef __SSE2__
    const __m128i first = _mm_set1_epi16(static_cast<short>(w[0]));
    const __m128i final = _mm_set1_epi16(static_cast<short>(w[m - 1]));
    for (; i + 8 <= last + 1; i += 8) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i + m - 1));
        unsigned both = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi16(a, first), _mm_cmpeq_epi16(b, final))));
        while (both) {
            const int byte = __builtin_ctz(both);
            const qsizetype at = i + byte / 2;
            if (std::memcmp(t + at + 1, w + 1, middle) == 0)
                return at;
            both &= ~(3u << byte);
        }
    }
#endif
    for (; i <= last; ++i)
        if (t[i] == w[0] && t[i + m - 1] == w[m - 1] && std::memcmp(t + i + 1, w + 1, middle) == 0)
            return i;
    return -1;
}

// Offset (from 0) of the first match of a pattern that contains "?", or -1.
// prefix is the pattern's literal start before its first "?" (may be empty).
qsizetype findWithAny(QStringView pattern, qsizetype prefixLength, QStringView text) {
    const qsizetype n = text.size();
    const qsizetype m = pattern.size();
    if (m > n)
        return -1;  // every pattern character takes at least one unit
    const qsizetype last = n - m;
    if (prefixLength > 0) {
        const QStringView prefix = pattern.left(prefixLength);
        const QStringView rest = pattern.mid(prefixLength);
        for (qsizetype i = findPlain(text, prefix); i >= 0 && i <= last; i = findPlain(text, prefix, i + 1)) {
            if (matchesAt(rest, text, i + prefixLength))
                return i;
        }
        return -1;
    }
    for (qsizetype i = 0; i <= last; ++i) {
        if (isLowSurrogateAfterHigh(text, i))
            continue;
        if (matchesAt(pattern, text, i))
            return i;
    }
    return -1;
}

// Steps 1 to 6 of the matcher: the expression trimmed, its blanks turned into fragment
// breaks, "_" into spaces, "/" into "~", split at line breaks; empty fragments dropped.
QStringList normalisedFragments(const QString &expression) {
    QString e = CollapseSpaces(TrimLow(expression));
    const QString one(QStringLiteral(" "));
    e = ReplaceAll(e, one, QStringLiteral("\r\n"));
    e = ReplaceAll(e, QStringLiteral("_"), one);
    e = ReplaceAll(e, QStringLiteral("/"), QStringLiteral("~"));
    const qsizetype nul = e.indexOf(QChar(0));
    if (nul >= 0)
        e.truncate(nul);

    QStringList fragments;
    qsizetype start = 0;
    const qsizetype n = e.size();
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || e[i] == QLatin1Char('\r') || e[i] == QLatin1Char('\n')) {
            if (i > start)
                fragments << e.mid(start, i - start);
            if (i + 1 < n && e[i] == QLatin1Char('\r') && e[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    return fragments;
}

bool occurs(const QString &body, const QString &text) { return FindWildcard(body, text) > 0; }

}  // namespace

QString ReplaceAll(const QString &source, const QString &search, const QString &replacement) {
    if (search.isEmpty() || source.isEmpty())
        return source;
    qsizetype p = source.indexOf(search);
    if (p < 0)
        return source;
    QString result;
    result.reserve(source.size());
    qsizetype from = 0;
    while (p >= 0) {
        result += QStringView(source).mid(from, p - from);
        result += replacement;
        from = p + search.size();
        p = source.indexOf(search, from);
    }
    result += QStringView(source).mid(from);
    return result;
}

int FindWildcard(const QString &pattern, const QString &text) {
    if (pattern.isEmpty() || text.isEmpty())
        return 0;
    const qsizetype any = pattern.indexOf(kAny);
    const qsizetype at = any < 0 ? findPlain(text, pattern) : findWithAny(pattern, any, text);
    return static_cast<int>(at + 1);
}

bool MatchSearchExpression(const QString &expression, const QString &text) {
    QStringList fragments = normalisedFragments(expression);
    const QChar tilde = QLatin1Char('~'), plus = QLatin1Char('+'), minus = QLatin1Char('-');
    // Pass 1: alternatives lose their "~"; the first one found decides.
    bool found = false;
    for (QString &f : fragments) {
        if (f.startsWith(tilde)) {
            f.remove(0, 1);
            if (!found)
                found = occurs(f, text);
        }
    }
    if (found)
        return true;
    // Pass 2: every condition, as the list stands after pass 1.
    bool ok = true;
    for (QString &f : fragments) {
        if (f.isEmpty())
            continue;
        if (f.startsWith(plus)) {
            f.remove(0, 1);
            if (ok)
                ok = occurs(f, text);
        } else if (f.startsWith(minus)) {
            f.remove(0, 1);
            if (ok)
                ok = !occurs(f, text);
        } else if (ok) {
            ok = occurs(f, text);
        }
    }
    return ok;
}

namespace {
// One search of a prepared expression, with its "?" analysed once.
struct Pattern {
    QString body;
    qsizetype prefixLength = -1;  // literal start before the first "?"; -1: no "?"

    explicit Pattern(const QString &b) : body(b) { prefixLength = body.indexOf(kAny); }
    bool occursIn(QStringView text) const {
        if (body.isEmpty() || text.isEmpty())
            return false;
        if (prefixLength < 0)
            return findPlain(text, body) >= 0;
        return findWithAny(body, prefixLength, text) >= 0;
    }
};
struct Condition {
    Pattern pattern;
    bool mustOccur;
};
}  // namespace

struct PreparedSearchExpression::Impl {
    std::vector<Pattern> alternatives;  // pass 1, in order
    std::vector<Condition> conditions;  // pass 2, in order
};

PreparedSearchExpression::PreparedSearchExpression(const QString &expression) : d(new Impl) {
    QStringList fragments = normalisedFragments(expression);
    for (QString &f : fragments) {
        if (f.startsWith(QLatin1Char('~'))) {
            f.remove(0, 1);
            d->alternatives.emplace_back(f);
        }
    }
    for (const QString &f : std::as_const(fragments)) {
        if (f.isEmpty())
            continue;
        if (f.startsWith(QLatin1Char('+')))
            d->conditions.push_back({Pattern(f.mid(1)), true});
        else if (f.startsWith(QLatin1Char('-')))
            d->conditions.push_back({Pattern(f.mid(1)), false});
        else
            d->conditions.push_back({Pattern(f), true});
    }
}

PreparedSearchExpression::~PreparedSearchExpression() { delete d; }
PreparedSearchExpression::PreparedSearchExpression(PreparedSearchExpression &&o) noexcept : d(o.d) { o.d = nullptr; }
PreparedSearchExpression &PreparedSearchExpression::operator=(PreparedSearchExpression &&o) noexcept {
    std::swap(d, o.d);
    return *this;
}

bool PreparedSearchExpression::Matches(const QString &text) const { return Matches(QStringView(text)); }

bool PreparedSearchExpression::Matches(QStringView text) const {
    for (const Pattern &p : d->alternatives)
        if (p.occursIn(text))
            return true;
    for (const Condition &c : d->conditions)
        if (c.pattern.occursIn(text) != c.mustOccur)
            return false;
    return true;
}

namespace {
// The runs of a pattern between its "?", each of which the text must contain.
void AddPieces(const QString &body, QStringList &pieces) {
    for (const QString &piece : body.split(kAny, Qt::SkipEmptyParts))
        pieces << piece;
}
}  // namespace

QList<QStringList> PreparedSearchExpression::RequiredPieces() const {
    QList<QStringList> groups;
    // An alternative accepts a text on its own; an empty one never occurs.
    for (const Pattern &p : d->alternatives) {
        if (p.body.isEmpty())
            continue;
        QStringList pieces;
        AddPieces(p.body, pieces);
        groups << pieces;
    }
    // Otherwise every required fragment must occur; an empty one never does.
    QStringList required;
    for (const Condition &c : d->conditions) {
        if (!c.mustOccur)
            continue;
        if (c.pattern.body.isEmpty())
            return groups;
        AddPieces(c.pattern.body, required);
    }
    groups << required;
    return groups;
}
