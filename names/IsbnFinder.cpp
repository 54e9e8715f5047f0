// Finding printed ISBNs in a text and checking them.
#include "names/IsbnFinder.h"

#include "names/IsbnDatabase.h"

namespace {
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }
int digitValue(QChar c) { return c.unicode() - u'0'; }

// X as the last character of an ISBN-10: Latin or Cyrillic, either case.
bool isTenX(QChar c) {
    const char16_t u = c.unicode();
    return u == u'X' || u == u'x' || u == 0x0425 || u == 0x0445;
}

// Hyphens as typesetters and text layers give them.
bool isHyphen(QChar c) {
    const char16_t u = c.unicode();
    return u == u'-' || u == 0x00AD || (u >= 0x2010 && u <= 0x2013) || u == 0x2212;
}

// One blank between groups: the space, and the no-break and thin spaces of typeset text.
bool isBlank(QChar c) {
    const char16_t u = c.unicode();
    return u == u' ' || u == 0x00A0 || u == 0x2009 || u == 0x202F;
}

// Line, paragraph and region ends as PDF and DjVu text layers give them.
bool isLineBreak(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == u'\v' || u == u'\f' || u == 0x1D || u == 0x1F ||
           u == 0x2028 || u == 0x2029;
}

int check10Sum(const QString &s) {
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += (10 - i) * digitValue(s[i]);
    return sum;
}

int check13Sum(const QString &s) {
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += digitValue(s[i]) * (i % 2 ? 3 : 1);
    return sum;
}

bool allDigits(const QString &s, int n) {
    for (int i = 0; i < n; ++i)
        if (!isDigit(s[i]))
            return false;
    return true;
}

// Whether the word ISBN stands right before position p: "ISBN", optionally "-10" or
// "-13" (or " 10", "10"), optionally ":", then any blanks.
bool wordBefore(const QString &text, qsizetype p) {
    while (p > 0 && isBlank(text[p - 1]))
        --p;
    if (p > 0 && text[p - 1] == QLatin1Char(':')) {
        --p;
        while (p > 0 && isBlank(text[p - 1]))
            --p;
    }
    auto isbnEndsAt = [&text](qsizetype end) {
        return end >= 4 && text.mid(end - 4, 4).compare(QLatin1String("ISBN"), Qt::CaseInsensitive) == 0;
    };
    if (isbnEndsAt(p))
        return true;
    if (p >= 2 && text[p - 2] == QLatin1Char('1') && (text[p - 1] == QLatin1Char('0') || text[p - 1] == QLatin1Char('3'))) {
        qsizetype q = p - 2;
        if (q > 0 && (text[q - 1] == QLatin1Char('-') || isBlank(text[q - 1])))
            --q;
        return isbnEndsAt(q);
    }
    return false;
}

// A separator between two groups of a number starting at p: a hyphen or a blank; a
// hyphen with one blank before or after it (a text layer that breaks the number into
// two words there: "0-596 -00287-4"); or a hyphen that ends a line (blanks around the
// line break included). Returns the position after it, or p when there is none.
qsizetype skipSeparator(const QString &text, qsizetype p) {
    const qsizetype n = text.size();
    if (p >= n)
        return p;
    if (isBlank(text[p])) {
        // A blank and a hyphen, but not a dash set between blanks.
        if (p + 2 < n && isHyphen(text[p + 1]) && !isBlank(text[p + 2]))
            return p + 2;
        return p + 1;
    }
    if (!isHyphen(text[p]))
        return p;
    qsizetype q = p + 1;
    while (q < n && isBlank(text[q]))
        ++q;
    if (q >= n || !isLineBreak(text[q]))
        return q == p + 2 ? q : p + 1;
    if (text[q] == QLatin1Char('\r') && q + 1 < n && text[q + 1] == QLatin1Char('\n'))
        ++q;
    ++q;
    while (q < n && isBlank(text[q]))
        ++q;
    return q;
}

// The number as printed from start to end: each separator between its groups given as
// its hyphen, or its blank when it has none, so that the line breaks and the blanks
// that a text layer leaves beside a hyphen are left out.
QString writtenForm(const QString &text, qsizetype start, qsizetype end) {
    QString out;
    out.reserve(end - start);
    for (qsizetype i = start; i < end;) {
        const qsizetype next = skipSeparator(text, i);
        if (next == i) {
            out += text[i++];
            continue;
        }
        QChar shown = text[i];
        for (qsizetype k = i; k < next; ++k)
            if (isHyphen(text[k]))
                shown = text[k];
        out += shown;
        i = next;
    }
    return out;
}

struct Candidate {
    QString digits;  // 10 or 13 characters, X upper-cased
    qsizetype end = -1;
};
}  // namespace

bool IsbnCheck10(const QString &s) {
    if (s.size() != 10 || !allDigits(s, 9))
        return false;
    const int last = s[9] == QLatin1Char('X') ? 10 : isDigit(s[9]) ? digitValue(s[9]) : -1;
    return last >= 0 && (check10Sum(s) + last) % 11 == 0;
}

bool IsbnCheck13(const QString &s) {
    return s.size() == 13 && allDigits(s, 13) && (check13Sum(s) + digitValue(s[12])) % 10 == 0;
}

QString Isbn10To13(const QString &isbn10) {
    if (isbn10.size() < 9 || !allDigits(isbn10, 9))
        return QString();
    QString s = QStringLiteral("978") + isbn10.left(9);
    return s + QChar(u'0' + (10 - check13Sum(s) % 10) % 10);
}

QString Isbn13To10(const QString &isbn13) {
    if (isbn13.size() < 12 || !isbn13.startsWith(QLatin1String("978")) || !allDigits(isbn13, 12))
        return QString();
    const QString s = isbn13.mid(3, 9);
    const int check = (11 - check10Sum(s) % 11) % 11;
    return s + (check == 10 ? QChar(u'X') : QChar(u'0' + check));
}

QVector<IsbnInText> FindIsbnsInText(const QString &text, bool wordImplied) {
    QVector<IsbnInText> found;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // A number starts at a digit that does not continue another one.
        if (!isDigit(text[i]) || (i > 0 && isDigit(text[i - 1]))) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        Candidate ten, thirteen;
        QString digits;
        qsizetype p = start;
        while (p < n) {
            const QChar c = text[p];
            if (isDigit(c)) {
                digits += c;
                ++p;
                if (digits.size() == 10)
                    ten = {digits, p};
                if (digits.size() == 13) {
                    thirteen = {digits, p};
                    break;
                }
                continue;
            }
            if (digits.size() == 9 && isTenX(c)) {
                // X ends an ISBN-10; it must not begin a word or a longer number.
                if (p + 1 >= n || !text[p + 1].isLetterOrNumber())
                    ten = {digits + QLatin1Char('X'), p + 1};
                break;
            }
            const qsizetype q = skipSeparator(text, p);
            if (q == p || q >= n || !(isDigit(text[q]) || (digits.size() == 9 && isTenX(text[q]))))
                break;
            p = q;
        }
        // A number goes on no further than its last digit: a digit right after it
        // makes it part of a longer number.
        auto endsClean = [&](const Candidate &c) { return c.end >= 0 && (c.end >= n || !isDigit(text[c.end])); };
        const bool word = wordImplied || wordBefore(text, start);
        const bool ok13 = endsClean(thirteen) && IsbnCheck13(thirteen.digits);
        const bool prefixed13 = ok13 && (thirteen.digits.startsWith(QLatin1String("978")) ||
                                         thirteen.digits.startsWith(QLatin1String("979")));
        const bool ok10 = word && endsClean(ten) && IsbnCheck10(ten.digits);
        const Candidate *take = nullptr;
        if (prefixed13)
            take = &thirteen;
        else if (ok10)
            take = &ten;
        else if (ok13 && word)
            take = &thirteen;
        if (!take) {
            ++i;
            continue;
        }
        found.push_back({take->digits.size() == 13 ? take->digits : Isbn10To13(take->digits),
                         writtenForm(text, start, take->end)});
        i = take->end;
    }
    return found;
}

int FoundIsbns::Add(const QString &text, const QString &where, bool wordImplied) {
    const QVector<IsbnInText> found = FindIsbnsInText(text, wordImplied);
    for (const IsbnInText &f : found)
        Add(FoundIsbn{f.isbn13, where, f.written});
    return int(found.size());
}

void FoundIsbns::Add(const FoundIsbn &isbn) {
    for (const FoundIsbn &k : m_list)
        if (k.isbn13 == isbn.isbn13)
            return;
    m_list.push_back(isbn);
}

qsizetype LookupFoundIsbn(const IsbnDatabase &db, const QString &isbn13) {
    const qsizetype r = db.FindKey(isbn13);
    if (r >= 0)
        return r;
    const QString ten = Isbn13To10(isbn13);
    return ten.isEmpty() ? -1 : db.FindKey(ten);
}
