// When two book names stand for the same book: the key, numbers, spellings and the rule.
#include "textmatch/SameBook.h"

#include "platform/FolderNames.h"
#include "textmatch/FuzzyMatcher.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <utility>

namespace {

// Letters that look alike in the two alphabets: Cyrillic and Latin, upper and lower case.
struct LookAlike {
    char16_t cyrUpper, cyrLower, latUpper, latLower;
};
// Paired by shape, not sound: Cyrillic Р goes with Latin P. Both cases are listed because
// FuzzyText settles words before it changes their case.
constexpr LookAlike kLookAlikes[] = {
    {u'А', u'а', u'A', u'a'}, {u'В', u'в', u'B', u'b'}, {u'Е', u'е', u'E', u'e'},
    {u'К', u'к', u'K', u'k'}, {u'М', u'м', u'M', u'm'}, {u'Н', u'н', u'H', u'h'},
    {u'О', u'о', u'O', u'o'}, {u'Р', u'р', u'P', u'p'}, {u'С', u'с', u'C', u'c'},
    {u'Т', u'т', u'T', u't'}, {u'У', u'у', u'Y', u'y'}, {u'Х', u'х', u'X', u'x'},
};

bool isLatin(char16_t u) { return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'); }
// The whole Cyrillic block, wider than А..я. Letters such as Ё have no entry in kLookAlikes, so
// settleWord takes them as proof of a Cyrillic word.
bool isCyrillic(char16_t u) { return u >= 0x0400 && u <= 0x04FF; }

// The look-alike of u in the other alphabet, or 0.
char16_t otherAlphabet(char16_t u) {
    for (const LookAlike &l : kLookAlikes) {
        if (u == l.cyrUpper) return l.latUpper;
        if (u == l.cyrLower) return l.latLower;
        if (u == l.latUpper) return l.cyrUpper;
        if (u == l.latLower) return l.cyrLower;
    }
    return 0;
}

bool isWordChar(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return (u >= u'0' && u <= u'9') || isLatin(u) || u == u'+' || u == u'#';
    if (u >= 0x0410 && u <= 0x044F)  // А..я, most letters of a library
        return true;
    // Combining marks count as word characters, so an accent stored as a separate character does
    // not split its word.
    return c.isLetterOrNumber() || c.isMark();
}

// Takes the look-alike letters of the word [from, to) of text in one alphabet.
void settleWord(QString &text, qsizetype from, qsizetype to) {
    bool latin = false, cyrillic = false, sign = false;
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        latin = latin || isLatin(u);
        cyrillic = cyrillic || isCyrillic(u);
        sign = sign || u == u'+' || u == u'#';
    }
    // Only a word with Cyrillic letters plus Latin ones or a sign can need a change.
    if (!cyrillic || (!latin && !sign))
        return;  // most words: one alphabet
    bool ownLatin = false, ownCyrillic = false;  // a letter without a look-alike
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        // Digits and signs have no look-alike either, so the alphabet is tested as well before a
        // letter counts as evidence.
        const bool own = otherAlphabet(u) == 0;
        ownLatin = ownLatin || (own && isLatin(u));
        ownCyrillic = ownCyrillic || (own && isCyrillic(u));
    }
    bool toLatin;
    if (latin) {
        if (ownLatin && ownCyrillic)
            return;  // two alphabets on purpose
        // One letter peculiar to Cyrillic settles the word: in "Cаша" typed with a Latin C, ш
        // makes the C Cyrillic. When every letter has a look-alike, nothing decides and Latin is
        // taken.
        toLatin = !ownCyrillic;
    } else if (!ownCyrillic) {
        toLatin = true;  // "С++", "С#" typed in a Cyrillic layout
    } else {
        return;
    }
    for (qsizetype i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        // Each letter is replaced by exactly one other, so the length and the positions held by
        // settleWords stay valid.
        if (toLatin ? isCyrillic(u) : isLatin(u))
            if (const char16_t o = otherAlphabet(u))
                text[i] = QChar(o);
    }
}

void settleWords(QString &text) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        while (i < n && !isWordChar(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && isWordChar(text[i]))
            ++i;
        if (i > start)
            settleWord(text, start, i);
    }
}

// One ICU transliterator, shared by every thread (each use takes the lock: the texts
// are a handful of short names).
class Transliteration {
public:
    explicit Transliteration(const char *id) {
        UErrorCode status = U_ZERO_ERROR;
        m_t.reset(icu::Transliterator::createInstance(icu::UnicodeString(id, -1, US_INV), UTRANS_FORWARD, status));
        // An unusable id leaves m_t null. Apply then returns its text unchanged, and Spellings
        // finds no second spelling.
        if (U_FAILURE(status))
            m_t.reset();
    }
    QString Apply(const QString &text) {
        if (!m_t)
            return text;
        icu::UnicodeString s(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
        {
            // Only the shared transliterator needs the lock; s is local, so the conversions stay
            // outside it.
            const std::lock_guard<std::mutex> lock(m_lock);
            m_t->transliterate(s);
        }
        return QString(reinterpret_cast<const QChar *>(s.getBuffer()), s.length());
    }

private:
    std::unique_ptr<icu::Transliterator> m_t;
    std::mutex m_lock;
};

}  // namespace

QString BookKey(const QString &name) {
    // Folding comes before the loop, which therefore tests only the small ё.
    QString s = FolderNames::FoldCase(name);
    for (QChar &c : s) {
        if (c == QChar(u'ё'))
            c = QChar(u'е');
        else if (!isWordChar(c))
            c = QLatin1Char(' ');
    }
    settleWords(s);
    // Blanks collapsed and trimmed, in place.
    qsizetype out = 0;
    // Compacts s within its own buffer: out never passes the reading position, so only characters
    // already read are overwritten. The loop above has already detached s, so these writes do not
    // move the buffer under the iteration.
    for (const QChar c : std::as_const(s)) {
        if (c == QLatin1Char(' ') && (out == 0 || s[out - 1] == QLatin1Char(' ')))
            continue;
        s[out++] = c;
    }
    // Runs are already single here, so at most one blank is left at the end.
    if (out > 0 && s[out - 1] == QLatin1Char(' '))
        --out;
    s.truncate(out);
    return s;
}

QStringList KeyWords(const QString &key) { return key.split(QLatin1Char(' '), Qt::SkipEmptyParts); }

QStringList BookNumbers(const QString &name) {
    QStringList numbers;
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isDigit(); }))
        return numbers;
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n;) {
        if (!name[i].isDigit()) {
            ++i;
            continue;
        }
        qsizetype start = i;
        while (i < n && name[i].isDigit())
            ++i;
        // Stops before the last digit, so "007" gives "7" and "000" gives "0", not an empty text.
        while (start + 1 < i && name[start] == QLatin1Char('0'))
            ++start;
        numbers.append(name.mid(start, i - start));
    }
    // The order is that of texts, "10" before "9". That is enough for unique, for comparing two
    // lists with ==, and for std::includes in NumbersWithin, which needs both lists sorted alike.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool NumbersWithin(const QStringList &part, const QStringList &whole) {
    return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

bool WordsInOrder(const QStringList &shorter, const QStringList &longer) {
    // Takes the earliest place for each word, which leaves the most room for the rest. Since at
    // moves past each match, a repeated word needs its own occurrence: "a a" stands in "a b a" but
    // not in "a b". An empty shorter list always passes, so callers must set their own minimum.
    qsizetype at = 0;
    for (const QString &w : shorter) {
        while (at < longer.size() && longer[at] != w)
            ++at;
        if (at == longer.size())
            return false;
        ++at;
    }
    return true;
}

namespace {
// The short words that name a thing by letters the fuzzy words leave out.
QStringList shortMarks(const QString &key) {
    QStringList marks;
    for (const QString &w : KeyWords(key)) {
        // Longer words are left to the fuzzy comparison. Short words with neither Latin letters
        // nor signs are ignored, and so are numbers, which BookNumbers compares.
        if (w.size() < 2 || w.size() > 3)
            continue;
        if (std::any_of(w.begin(), w.end(), [](QChar c) {
                return isLatin(c.unicode()) || c == QLatin1Char('+') || c == QLatin1Char('#');
            }))
            marks.append(w);
    }
    // Sorted and without repeats, so that == in SameBesideWords ignores the order and number of
    // occurrences.
    marks.sort();
    marks.removeDuplicates();
    return marks;
}
}  // namespace

bool SameBesideWords(const QString &keyA, const QString &keyB) {
    return BookNumbers(keyA) == BookNumbers(keyB) && shortMarks(keyA) == shortMarks(keyB);
}

QString FuzzyText(const QString &name) {
    QString s = name;
    // The same settling as in BookKey, so a mixed-alphabet typing slip does not count as a
    // difference in the fuzzy comparison either.
    settleWords(s);
    s = s.toUpper();
    // After upper-casing, one replacement covers both ё and Ё.
    s.replace(QChar(u'Ё'), QChar(u'Е'));
    return s;
}

QString ToCyrillic(const QString &name) {
    // A local static is built once, on the first call, even when several threads arrive together.
    static Transliteration t("Latin-Russian/BGN");
    return t.Apply(name);
}

QString ToLatin(const QString &name) {
    // Two steps in one id: the second turns the accented letters and special signs left by the
    // first into ASCII.
    static Transliteration t("Russian-Latin/BGN; Latin-ASCII");
    return t.Apply(name);
}

QStringList Spellings(const QString &name) {
    int latin = 0, cyrillic = 0;
    for (const QChar c : name) {
        latin += isLatin(c.unicode());
        cyrillic += isCyrillic(c.unicode());
    }
    QStringList out{name};
    // On a tie, which includes a name with no letters of either alphabet, the name stands for
    // itself and the list has one entry.
    const QString other = latin > cyrillic ? ToCyrillic(name) : cyrillic > latin ? ToLatin(name) : name;
    if (other != name)
        out.append(other);
    return out;
}

SameBookRule SameBookOf(const QString &a, const QString &b, double porog) {
    const QString keyB = BookKey(b);
    const QStringList wordsB = KeyWords(keyB);
    const FuzzyTitles titleB(QStringList{FuzzyText(b)});
    SameBookRule best = SameBookRule::None;
    for (const QString &spelling : Spellings(a)) {
        const QString keyA = BookKey(spelling);
        // Equal is the strongest result and ends the search. A weaker one is only kept in best,
        // because the next spelling may still give an equal key.
        if (keyA == keyB)
            return SameBookRule::Equal;
        const QStringList wordsA = KeyWords(keyA);
        const bool aShorter = wordsA.size() <= wordsB.size();
        const QStringList &shorter = aShorter ? wordsA : wordsB;
        // A single word would match every longer name that contains it, hence the minimum of two.
        // Lists of equal length cannot pass here: their words would all be the same, and so would
        // the keys.
        if (shorter.size() >= 2 && WordsInOrder(shorter, aShorter ? wordsB : wordsA)) {
            // May replace an Alike found with the previous spelling, as this rule ranks higher.
            best = SameBookRule::WordsInOrder;
            continue;
        }
        // Skips the costly comparison when a rule already holds or when numbers or short marks
        // differ. Names that differ only in a volume number, 1 against 2, stop here, since the
        // fuzzy words would not see it.
        if (best != SameBookRule::None || !SameBesideWords(keyA, keyB))
            continue;
        // One name against one title gives at most one hit. The name set is gone once the loop
        // starts, but the hits are plain values in a vector that the loop keeps alive.
        for (const FuzzyNameSet::Hit &h : FuzzyNameSet(4, {FuzzyText(spelling)}).AtOrAbove(titleB, porog))
            if (h.cover.nameCovered && h.cover.titleCovered)
                best = SameBookRule::Alike;
    }
    return best;
}
