// The small text rules used all over the program: trimming and space collapsing.
#include "textmatch/TextRules.h"

QString TrimLow(const QString &text) {
    const char16_t *begin = QStringView(text).utf16();
    const char16_t *b = begin, *e = begin + text.size();
    TrimLowRange(b, e);
    return text.mid(b - begin, e - b);
}

QString CollapseSpaces(const QString &text) {
    if (!text.contains(QLatin1String("  ")))
        return text;
    QString out;
    out.reserve(text.size());
    QChar last;
    for (const QChar c : text) {
        if (c == QLatin1Char(' ') && last == QLatin1Char(' '))
            continue;
        out.append(c);
        last = c;
    }
    return out;
}
