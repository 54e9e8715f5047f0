// Record fields and texts of the ISBN database: the fields cut from a line, the text
// built from them (decoded, upper-cased for a search), the key form of a looked-up text.
#include "names/IsbnStore.h"
#include "names/IsbnUtf8.h"

#include "platform/Cp1251.h"
#include "textmatch/TextRules.h"

#include <QVarLengthArray>

#include <functional>
#include <vector>

namespace IsbnData {

// Turns the raw bytes of a record line into its text, and a looked-up text into the key form the
// index is searched with. A line is cut at semicolons into pointers, and the wanted fields are
// decoded straight into a buffer the caller provides, then trimmed there. The same path serves
// showing and searching: given an upper table it also upper-cases, and a cleared simple flag tells
// the caller to drop the result and upper-case the shown text instead. The tables are built once,
// on first use, and are only read afterwards, so search threads share them.
const char16_t *Cp1251Table() {
    static const std::vector<char16_t> table = [] {
        std::vector<char16_t> t(256);
        for (int b = 0; b < 256; ++b)
            t[b] = Cp1251::Decode(static_cast<unsigned char>(b)).unicode();
        return t;
    }();
    return table.data();
}

const FirstPlaneUpperCases &UpperCases() {
    static const FirstPlaneUpperCases cases = [] {
        FirstPlaneUpperCases c;
        // 0 and false are what surrogates and units with a longer upper case keep, as nothing
        // below writes their entries.
        c.upper.assign(0x10000, 0);
        c.single.assign(0x10000, false);
        // A run of units upper-cased at once: when it keeps its length, every unit
        // became one unit, in its place; else the halves are looked at, down to the
        // few units whose upper case is longer.
        std::function<void(int, int)> fill = [&](int from, int to) {
            QString s(to - from, Qt::Uninitialized);
            for (int i = from; i < to; ++i)
                s[i - from] = QChar(char16_t(i));
            const QString u = s.toUpper();
            if (u.size() == s.size()) {
                for (int i = from; i < to; ++i) {
                    c.upper[std::size_t(i)] = u.at(i - from).unicode();
                    c.single[std::size_t(i)] = true;
                }
            } else if (to - from == 1) {
                c.longer.emplace_back(char16_t(from), u);
            } else {
                // The run with ß (0xDF) grows, as ß becomes SS, so it is halved until 0xDF stands
                // alone and goes into longer. The lower half goes first, which keeps longer in
                // ascending order.
                fill(from, from + (to - from) / 2);
                fill(from + (to - from) / 2, to);
            }
        };
        // Surrogates are left out: side by side in a run, a high and a low one would be read as
        // one character.
        fill(0, 0xD800);
        fill(0xE000, 0x10000);
        return c;
    }();
    return cases;
}

const char16_t *UpperTable() {
    static const std::vector<char16_t> table = [] {
        const FirstPlaneUpperCases &cases = UpperCases();
        std::vector<char16_t> t(0x10000);
        // Unit 0 is its own upper case, so its entry looks like the mark for a longer one;
        // decodeInto has to tell the two apart.
        for (std::size_t c = 0; c < t.size(); ++c)
            t[c] = cases.single[c] ? cases.upper[c] : char16_t(0);
        return t;
    }();
    return table.data();
}

namespace {
// Compares the raw bytes, whatever the ASCII case; the whole field must be the word, so one space
// beside it makes it an ordinary name.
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

// The fields point into the line, nothing is copied. "a;b;c" gives a, b, three empty fields and c
// as the last; a line without ";" goes whole into the last.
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

QString Cut::decode(const unsigned char *s, std::size_t n) const {
    if (utf8)
        return QString::fromUtf8(reinterpret_cast<const char *>(s), qsizetype(n));
    QString t(qsizetype(n), Qt::Uninitialized);
    const char16_t *table = Cp1251Table();
    char16_t *out = reinterpret_cast<char16_t *>(t.data());
    for (std::size_t i = 0; i < n; ++i)
        out[i] = table[s[i]];
    return t;
}

// Returns the end of what was written, with no terminator. No byte yields more than one unit, so n
// units of room are enough. simple is only ever cleared here, so one flag can gather the outcome
// of several fields.
char16_t *Cut::decodeInto(char16_t *out, const unsigned char *s, std::size_t n, const char16_t *upper,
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
    // The UTF-8 must be well formed: the lead byte alone decides how many bytes are read. Cutting
    // at ";" cannot split a character, since bytes of a longer sequence are all 0x80 or above.
    if (utf8) {
        while (s < e) {
            const unsigned c = *s;
            char16_t u;
            if (c < 0x80) {
                u = upper[c];
                ++s;
            } else if (c < 0xE0) {
                // For example D0 B0 gives (0x10 << 6) | 0x30 = 0x430, the Cyrillic а, whose entry
                // is 0x410.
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
            // A zero byte decodes to unit 0, whose entry is a true 0 and not a mark.
            special |= u == 0 && *s != 0;
            *out++ = u;
        }
    }
    if (special)
        simple = false;
    return out;
}

std::pair<char16_t *, char16_t *> Cut::recordText(std::size_t record, char16_t *out,
                                             const char16_t *upper, bool &simple) const {
    const Line &l = lines[record];
    return lineText(bytes + l.start, l.length, out, upper, simple);
}

// The first field is left out, and the third comes before the second: "1;b;c;2001;320;9" becomes
// "c b 2001г. 320с. ISBN 9". The fixed text takes at most 13 units (4 spaces, 2 + 2 for the
// suffixes, 5 for "ISBN "), within the 16 that callers add to the line's length.
std::pair<char16_t *, char16_t *> Cut::lineText(const unsigned char *line, std::size_t length, char16_t *out,
                                                const char16_t *upper, bool &simple) const {
    Fields f;
    CutFields(line, length, f);
    char16_t *w = out;
    auto literal = [&](const char16_t *text, const char16_t *upperText) {
        for (const char16_t *c = upper ? upperText : text; *c; ++c)
            *w++ = *c;
    };
    auto part = [&](int field, const char16_t *prefix, const char16_t *suffix, const char16_t *upperSuffix) {
        // A skipped field loses its prefix and suffix too, but the spaces between fields are
        // written regardless, so a gap inside the text shows as two spaces.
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

}  // namespace IsbnData

using namespace IsbnData;

// Keeps digits and the letter X, Latin or Cyrillic, in the case given; FindKey folds the case
// later. "5-02-013850-х" with a Cyrillic х becomes "502013850x" with a Latin one.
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
        // Only the last character of the trimmed text is changed to Latin; a Cyrillic Х further in
        // stays and makes the key non-ASCII.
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

// A comma at the very end adds no piece, but empty pieces elsewhere are kept: "a,,b," gives "a",
// "" and "b". An empty text gives no pieces.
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

QString IsbnDatabase::IsbnRecordText(qsizetype record) const {
    if (record < 0 || record >= RecordCount())
        return QString();
    // The 16 units over the line's length are the room lineText needs. The span points into this
    // buffer, so the text is copied out before returning.
    QVarLengthArray<char16_t, 512> buffer(qsizetype(d->lines[std::size_t(record)].length) + 16);
    const auto span = d->recordText(std::size_t(record), buffer.data());
    return QString(reinterpret_cast<const QChar *>(span.first), span.second - span.first);
}
