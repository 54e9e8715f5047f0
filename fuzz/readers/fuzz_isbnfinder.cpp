// The ISBNs found in a text (a page's text layer, a file name): each one a valid
// ISBN-13 whose printed form holds its digits, and the printed forms, set side by
// side, found again as the same numbers.
#include "fuzz/textmatch/FuzzInput.h"
#include "names/IsbnFinder.h"

#include <cstdlib>

namespace {
// The digits of a printed number, its X (Latin or Cyrillic, either case) as "X".
QString digitsOf(const QString &written) {
    QString out;
    for (const QChar c : written) {
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            out += c;
        else if (c == u'X' || c == u'x' || c == QChar(0x0425) || c == QChar(0x0445))
            out += QLatin1Char('X');
    }
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [text, where] = TwoStrings(data, size);
    const bool wordImplied = size > 0 && (data[0] & 2);
    const QVector<IsbnInText> found = FindIsbnsInText(text, wordImplied);
    QString again;
    for (const IsbnInText &f : found) {
        if (!IsbnCheck13(f.isbn13) || f.written.isEmpty() || f.written.size() > text.size())
            std::abort();
        const QString digits = digitsOf(f.written);
        if (digits.size() == 13 ? digits != f.isbn13 : digits.size() != 10 || !IsbnCheck10(digits) ||
                                                           Isbn10To13(digits) != f.isbn13)
            std::abort();
        const QString ten = Isbn13To10(f.isbn13);
        if (f.isbn13.startsWith(QLatin1String("978")) ? !IsbnCheck10(ten) || Isbn10To13(ten) != f.isbn13
                                                      : !ten.isEmpty())
            std::abort();
        again += f.written + QStringLiteral(" ; ");
    }
    // What was taken as a number is taken again when it stands alone.
    const QVector<IsbnInText> refound = FindIsbnsInText(again, true);
    if (refound.size() != found.size())
        std::abort();
    for (qsizetype i = 0; i < found.size(); ++i)
        if (refound[i].isbn13 != found[i].isbn13 || refound[i].written != found[i].written)
            std::abort();
    // A document's list keeps each number once, in the order first found.
    FoundIsbns list;
    list.Add(text, where, wordImplied);
    list.Add(where, QStringLiteral("side"));
    QStringList seen;
    for (const FoundIsbn &f : list.List()) {
        if (seen.contains(f.isbn13))
            std::abort();
        seen << f.isbn13;
    }
    for (qsizetype i = 0; i < found.size(); ++i)
        if (!seen.contains(found[i].isbn13))
            std::abort();
    return 0;
}
