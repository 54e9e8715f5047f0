// The Windows-1251 code page: its table, the conversions of one character and of a text.
#include "platform/Cp1251.h"

#include <QStringDecoder>

#include <array>

namespace {
// Unicode of the bytes 0x80..0xFF; 0 marks the one unassigned byte (0x98).
const char16_t kHigh[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

struct ReverseTable {
    std::array<unsigned char, 0x2200> byCode{};  // covers every code point in kHigh
    ReverseTable() {
        for (int i = 0; i < 128; ++i)
            if (kHigh[i] != 0)
                byCode[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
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
    const char16_t u = kHigh[b - 0x80];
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
