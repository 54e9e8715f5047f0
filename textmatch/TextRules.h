#pragma once
// The small text rules used all over the program: trimming, letter tests, space collapsing.
#include <QChar>
#include <QString>

// Whether TrimLow takes a character away: the control characters and the space
// (code 32 or less).
constexpr bool IsLowChar(char16_t c) { return c <= 32; }

// The range [begin, end) without its leading and trailing characters of code 32 or less.
template <typename Char>
void TrimLowRange(Char *&begin, Char *&end) {
    while (begin < end && IsLowChar(char16_t(*begin)))
        ++begin;
    while (end > begin && IsLowChar(char16_t(end[-1])))
        --end;
}

// The text without its leading and trailing characters of code 32 or less.
QString TrimLow(const QString &text);

// Every run of spaces made one space.
QString CollapseSpaces(const QString &text);

// The Latin letters A-Z and a-z.
constexpr bool IsLatinLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

// The 64 Cyrillic letters А..я, the letters of Windows-1251's bytes 192 to 255
// (Ё and ё are not among them).
constexpr bool IsCyrillicAToYa(QChar c) {
    const char16_t u = c.unicode();
    return u >= 0x0410 && u <= 0x044F;
}

// The Russian alphabet: А..я, Ё and ё.
constexpr bool IsRussianLetter(QChar c) {
    return IsCyrillicAToYa(c) || c.unicode() == 0x0401 || c.unicode() == 0x0451;
}
