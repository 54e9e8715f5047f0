// Word-by-word likeness of two texts, and the folded words it compares.
#include "textmatch/FuzzyCStr.h"

#include "platform/Cp1251.h"
#include "textmatch/FuzzyWords.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace FuzzyWords {

// Every byte starts as itself and changes only if its upper-case form also exists in the code
// page. 'a' (0x61) becomes 0x41, while 0xB5 (the micro sign) stays, because its capital is a Greek
// letter the page lacks.
const unsigned char *FoldTable() {
    struct Table {
        unsigned char fold[256];
        Table() {
            for (int b = 0; b < 256; ++b) {
                fold[b] = static_cast<unsigned char>(b);
                const QChar c = Cp1251::Decode(static_cast<unsigned char>(b));
                if (b == 0x98 || c.unicode() == 0xFFFD)
                    continue;  // the one byte without a character
                const QChar up = c.toUpper();
                if (Cp1251::Holds(up))
                    fold[b] = static_cast<unsigned char>(Cp1251::Encode(up));
            }
        }
    };
    // Built on the first call and shared afterwards; the language makes that first call safe from
    // several threads, and the returned pointer stays valid.
    static const Table table;
    return table.fold;
}

void FoldInto(QStringView text, std::string &out) {
    const unsigned char *fold = FoldTable();
    out.clear();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A surrogate pair is one character, so it yields one '?' and both halves are consumed; a
        // lone half goes through Encode below.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            out.push_back('?');
            ++i;
            continue;
        }
        out.push_back(static_cast<char>(fold[static_cast<unsigned char>(Cp1251::Encode(c))]));
    }
}

std::string FoldedBytes(QStringView text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    FoldInto(text, out);
    return out;
}

namespace {
// tried and found of the n-grams of a looked for in b (both folded), n >= 1.
void tally(const std::string &a, const std::string &b, int64_t n, uint64_t &tried, uint64_t &found) {
    const int64_t la = static_cast<int64_t>(a.size()), lb = static_cast<int64_t>(b.size());
    if (la < n)
        return;
    // Counted before b's length is checked, so pieces too long for b still lower the ratio: "ABCD"
    // with n = 2 adds 3 tried even if b has one byte.
    tried += static_cast<uint64_t>(la - n + 1);
    if (lb < n)
        return;
    const size_t len = static_cast<size_t>(n);
    for (int64_t p = 0; p + n <= la; ++p) {
        for (int64_t q = 0; q + n <= lb; ++q) {
            if (std::memcmp(a.data() + p, b.data() + q, len) == 0) {
                ++found;
                // A position of a counts once, however often its piece occurs in b.
                break;
            }
        }
    }
}

// Both directions and all lengths go into one pair of totals, so swapping a and b changes nothing.
// "BOOK" and "BOOT" with longest 2: 6 of 8 single letters and 4 of 6 pairs are found, 10 / 14 =
// 0.71.
double similarity(int longest, const std::string &a, const std::string &b) {
    if (longest == 0 || a.empty() || b.empty())
        return 0;
    uint64_t tried = 0, found = 0;
    // Past the longer word's length no n-gram is tried any more.
    const int64_t last = std::min<int64_t>(longest, static_cast<int64_t>(std::max(a.size(), b.size())));
    for (int64_t n = 1; n <= last; ++n) {
        tally(a, b, n, tried, found);
        tally(b, a, n, tried, found);
    }
    // Reached with a negative longest, for which the loop never runs.
    if (tried == 0)
        return 0;
    return static_cast<double>(found) / static_cast<double>(tried);
}
}  // namespace

// The limit itself is not close. The matcher's own close() applies the same 0.85 to the same
// ratio, so the two must change together.
bool LiterallyClose(int longest, const std::string &a, const std::string &b) {
    return similarity(longest, a, b) > 0.85;
}

}  // namespace FuzzyWords

int SplitIntoWords(const QString &text, QStringList &words) {
    words.clear();
    FuzzyWords::ForEachWord(text, [&](QStringView w) { words << w.toString(); });
    return static_cast<int>(words.size());
}

// Counts one direction only, unlike similarity.
NGramCount NGramTally(const QString &a, const QString &b, int n) {
    const std::string fa = FuzzyWords::FoldedBytes(a), fb = FuzzyWords::FoldedBytes(b);
    uint64_t tried = 0, found = 0;
    if (n >= 1) {
        FuzzyWords::tally(fa, fb, n, tried, found);
    } else {
        // Pieces of no characters: every one is tried and equals b's first empty piece.
        const int64_t la = static_cast<int64_t>(fa.size()), lb = static_cast<int64_t>(fb.size());
        // With n = 0 a word of 4 bytes has 5 empty pieces, one at each position including the end.
        tried = static_cast<uint64_t>(std::max<int64_t>(0, la - n + 1));
        found = lb - n + 1 >= 1 ? tried : 0;
    }
    // Counts too large for the 32-bit fields stop at the maximum instead of wrapping.
    constexpr uint64_t top = std::numeric_limits<uint32_t>::max();
    return NGramCount{static_cast<uint32_t>(std::min(tried, top)), static_cast<uint32_t>(std::min(found, top))};
}

double WordSimilarity(int longest, const QString &a, const QString &b) {
    return FuzzyWords::similarity(longest, FuzzyWords::FoldedBytes(a), FuzzyWords::FoldedBytes(b));
}

// Repeated words pair again each time, and only the first text's word count divides: "book"
// against "book book" gives 2 / 1 = 2, the reverse 2 / 2 = 1.
double FuzzyCompare(int longest, const QString &first, const QString &second) {
    std::vector<std::string> wordsA, wordsB;
    FuzzyWords::ForEachWord(first, [&](QStringView w) { wordsA.push_back(FuzzyWords::FoldedBytes(w)); });
    if (wordsA.empty())
        return 0;
    FuzzyWords::ForEachWord(second, [&](QStringView w) { wordsB.push_back(FuzzyWords::FoldedBytes(w)); });
    if (wordsB.empty())
        return 0;
    int64_t close = 0;
    for (const std::string &a : wordsA)
        for (const std::string &b : wordsB)
            if (FuzzyWords::LiterallyClose(longest, a, b))
                ++close;
    return static_cast<double>(close) / static_cast<double>(wordsA.size());
}

QString FuzzyScoreText(double x) {
    // 1000 * x is hi + lo exactly; the score is the truncation of 1000 - (hi + lo), so
    // the nearest double to 0.2 scores 799, not the 800 of rounded arithmetic.
    const double hi = 1000.0 * x;
    // The fused operation rounds once, so it returns exactly what rounding hi lost.
    const double lo = std::fma(1000.0, x, -hi);
    QString text;
    // These values must not reach the qint64 cast below, which could not hold them.
    if (!std::isfinite(hi) || std::fabs(hi) > 1e18) {
        text = QString::number(std::trunc(1000.0 - hi), 'f', 0);
    } else {
        double score;
        const bool belowOrAt = hi < 1000.0 || (hi == 1000.0 && lo <= 0);
        if (belowOrAt) {  // 1000 - ceil(1000 x)
            const double c = std::ceil(hi);
            // If hi is whole, a positive lo puts the true product just above it: 0.2 gives hi =
            // 200 and lo > 0, hence 201 and a score of 799.
            score = 1000.0 - ((c == hi && lo > 0) ? c + 1 : c);
        } else {  // 1000 - floor(1000 x), negative
            // Truncating a negative score toward zero means rounding the product down; a negative
            // lo under a whole hi takes one more off.
            const double f = std::floor(hi);
            score = 1000.0 - ((f == hi && lo < 0) ? f - 1 : f);
        }
        text = QString::number(static_cast<qint64>(score));
    }
    // Zeros go in front of a minus sign too: 1.0625 gives -62, listed as "0-62".
    if (text.size() < 4)
        text = text.rightJustified(4, QLatin1Char('0'));
    return text;
}
