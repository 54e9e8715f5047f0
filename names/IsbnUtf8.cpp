// UTF-8 of the ISBN database file: the strict check (sixteen bytes at a time where it
// can) and the decoding of checked bytes.
#include "names/IsbnUtf8.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace IsbnData {

// Kept beside Qt's check for its speed on the database's text (Cyrillic and Latin):
// 8 MB in 2.2 ms against 11 ms by QByteArrayView::isValidUtf8 (bench/copies); it also
// stops short of a character cut by the end of what has come in, which the follower needs.
qint64 CheckUtf8(const unsigned char *s, std::size_t from, std::size_t n, bool final) {
    std::size_t i = from;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes at a time while they hold only ASCII and two-byte characters
        // (Latin and Cyrillic text): every continuation byte must follow a lead byte
        // C2 to DF and every such lead byte must be followed by one.
        bool afterLead = false;  // the last byte of the block before was a lead byte
        while (i + 16 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + i));
            const unsigned high = unsigned(_mm_movemask_epi8(v));
            if (high == 0 && !afterLead) {
                i += 16;
                continue;
            }
            const __m128i top2 = _mm_and_si128(v, _mm_set1_epi8(char(0xC0)));
            const __m128i top3 = _mm_and_si128(v, _mm_set1_epi8(char(0xE0)));
            const unsigned cont = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top2, _mm_set1_epi8(char(0x80)))));
            const unsigned lead = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(top3, _mm_set1_epi8(char(0xC0)))));
            const unsigned overlong = unsigned(_mm_movemask_epi8(
                _mm_cmpeq_epi8(_mm_and_si128(v, _mm_set1_epi8(char(0xFE))), _mm_set1_epi8(char(0xC0)))));
            if ((high & ~(cont | lead)) != 0)
                break;  // three- or four-byte characters (or bytes never in UTF-8): the plain way
            if (overlong != 0 || cont != (((lead << 1) | unsigned(afterLead)) & 0xFFFF))
                return -1;
            afterLead = (lead >> 15) & 1;
            i += 16;
        }
        if (afterLead)
            --i;  // the lead byte is checked again with its continuation below
        const std::size_t plainEnd = std::min(n, i + 16);
#else
        const std::size_t plainEnd = n;
#endif
        while (i < plainEnd) {
            const unsigned c = s[i];
            if (c < 0x80) {
                ++i;
                continue;
            }
            const std::size_t len = c < 0xC2 ? 0 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 0;
            if (len == 0)
                return -1;
            if (i + len > n)
                return final ? -1 : qint64(i);
            for (std::size_t k = 1; k < len; ++k)
                if ((s[i + k] & 0xC0) != 0x80)
                    return -1;
            if ((c == 0xE0 && s[i + 1] < 0xA0) || (c == 0xED && s[i + 1] >= 0xA0) ||
                (c == 0xF0 && s[i + 1] < 0x90) || (c == 0xF4 && s[i + 1] >= 0x90))
                return -1;
            i += len;
        }
    }
    return qint64(i);
}

// Kept beside QStringDecoder for the fields a search decodes one by one, a few dozen
// bytes each: 8 MB of fields in 15 ms against 47 ms by QStringDecoder::appendToBuffer
// (bench/copies; a whole text at once: 10 ms against 9 ms).
char16_t *DecodeUtf8(char16_t *out, const unsigned char *s, const unsigned char *e) {
    while (s < e) {
        const unsigned c = *s;
        if (c < 0x80) {
            *out++ = char16_t(c);
            ++s;
        } else if (c < 0xE0) {
            *out++ = char16_t(((c & 0x1F) << 6) | (s[1] & 0x3F));
            s += 2;
        } else if (c < 0xF0) {
            *out++ = char16_t(((c & 0x0F) << 12) | ((s[1] & 0x3F) << 6) | (s[2] & 0x3F));
            s += 3;
        } else {
            const unsigned cp = (((c & 0x07) << 18) | ((s[1] & 0x3F) << 12) | ((s[2] & 0x3F) << 6) |
                                 (s[3] & 0x3F)) - 0x10000;
            *out++ = char16_t(0xD800 + (cp >> 10));
            *out++ = char16_t(0xDC00 + (cp & 0x3FF));
            s += 4;
        }
    }
    return out;
}

}  // namespace IsbnData
