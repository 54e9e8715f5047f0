#pragma once
// Internal to FuzzyCStr: words as Windows-1251 bytes with letter case folded, so that
// two n-grams are equal exactly when their folded bytes are.
#include "textmatch/TextRules.h"

#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

namespace FuzzyWords {

// The case-folded Windows-1251 byte of every byte (upper case as the locale has it).
const unsigned char *FoldTable();

// The text as Windows-1251 bytes, one per character (a surrogate pair is one "?"),
// case-folded.
std::string FoldedBytes(QStringView text);
void FoldInto(QStringView text, std::string &out);

// Word characters: 0-9, A-Z, a-z, and the bytes 192 to 255 (Cyrillic А..я).
inline bool IsWordChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= '0' && u <= '9') || IsLatinLetter(c) || IsCyrillicAToYa(c);
}

// Calls f(QStringView word) for every word of the text longer than 3 characters.
template <typename F>
void ForEachWord(QStringView text, F &&f) {
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        while (i < n && !IsWordChar(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < n && IsWordChar(text[i]))
            ++i;
        if (i - start > 3)
            f(text.mid(start, i - start));
    }
}

// Sum over n = 1..longest of the n-gram start positions of a word of the given length.
inline uint64_t TriedFor(int64_t length, int longest) {
    const int64_t k = longest < length ? longest : length;
    if (k <= 0)
        return 0;
    return static_cast<uint64_t>(k * length - k * (k - 1) / 2);
}

// The likeness of two folded words above 0.85, by the algorithm as written.
bool LiterallyClose(int longest, const std::string &a, const std::string &b);

}  // namespace FuzzyWords
