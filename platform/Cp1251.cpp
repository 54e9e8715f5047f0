// The Windows-1251 code page: its table, the conversions of one character and of a text.
#include "platform/Cp1251.h"
#include "platform/Cp1251Table.h"

#include <QStringDecoder>

#include <array>

namespace {
struct ReverseTable {
    std::array<unsigned char, 0x2200> byCode{};  // covers every code point in kHigh
    ReverseTable() {
        for (int i = 0; i < 128; ++i)
            if (Cp1251::kHigh[i] != 0)
                byCode[Cp1251::kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
};

const ReverseTable &reverse() {
    static const ReverseTable t;
    return t;
}
}  // namespace

namespace Cp1251 {

bool Holds(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return true;
    return u < reverse().byCode.size() && reverse().byCode[u] != 0;
}

char Encode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80)
        return static_cast<char>(u);
    if (u < reverse().byCode.size() && reverse().byCode[u] != 0)
        return static_cast<char>(reverse().byCode[u]);
    return '?';
}

QChar Decode(unsigned char b) {
    if (b < 0x80)
        return QChar(b);
    const char16_t u = Cp1251::kHigh[b - 0x80];
    return u ? QChar(u) : QChar(0xFFFD);
}

// The table, not ICU: ICU writes a character the code page cannot hold as 0x1A (one
// for a surrogate pair), where the program's rules want "?" for each unit; and one
// character at a time (Holds, Encode) the table is 27 times as fast as a converter
// call (8M characters: 25 ms against 680 ms, bench/copies). A whole text encodes at
// about ICU's speed (28 ms against 26 ms).
QByteArray EncodeText(const QString &text) {
    QByteArray out;
    out.resize(text.size());
    for (int i = 0; i < text.size(); ++i)
        out[i] = Encode(text[i]);
    return out;
}

// A whole text through ICU's converter (8 MB: 18 ms with the pass below, where the
// table took 32 ms; bench/copies); ICU gives the one unassigned byte as U+0098, which
// here is U+FFFD, as in Decode.
QString DecodeText(const QByteArray &bytes) {
    QStringDecoder decoder("windows-1251", QStringDecoder::Flag::Stateless);
    QString out = decoder.decode(bytes);
    if (decoder.hasError() || out.size() != bytes.size()) {
        out.resize(bytes.size());
        for (int i = 0; i < bytes.size(); ++i)
            out[i] = Decode(static_cast<unsigned char>(bytes[i]));
        return out;
    }
    return out.replace(QChar(0x98), QChar(0xFFFD));
}

}  // namespace Cp1251
