// UTF-8 of the ISBN database file: the strict check (sixteen bytes at a time where it
// can) and the decoding of checked bytes.
#include "names/IsbnUtf8.h"

#include <algorithm>
#include <thread>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#ifdef __x86_64__
#include <immintrin.h>
#endif

namespace IsbnData {

#if defined(__SSE2__) && defined(__x86_64__)
namespace {
// The sixteen-byte run below, thirty-two bytes at a time where the processor can:
// returns where it stopped (at bytes it does not take), -1 for bytes that are not UTF-8.
__attribute__((target("avx2"))) qint64 twoByteRunAvx2(const unsigned char *s, std::size_t i, std::size_t n,
                                                       bool &afterLead) {
    while (i + 32 <= n) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(s + i));
        const unsigned high = unsigned(_mm256_movemask_epi8(v));
        if (high == 0 && !afterLead) {
            i += 32;
            continue;
        }
        const __m256i top2 = _mm256_and_si256(v, _mm256_set1_epi8(char(0xC0)));
        const __m256i top3 = _mm256_and_si256(v, _mm256_set1_epi8(char(0xE0)));
        const unsigned cont = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(top2, _mm256_set1_epi8(char(0x80)))));
        const unsigned lead = unsigned(_mm256_movemask_epi8(_mm256_cmpeq_epi8(top3, _mm256_set1_epi8(char(0xC0)))));
        const unsigned overlong = unsigned(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_and_si256(v, _mm256_set1_epi8(char(0xFE))), _mm256_set1_epi8(char(0xC0)))));
        if ((high & ~(cont | lead)) != 0)
            break;
        if (overlong != 0 || cont != ((lead << 1) | unsigned(afterLead)))
            return -1;
        afterLead = (lead >> 31) & 1;
        i += 32;
    }
    return qint64(i);
}
const bool kAvx2 = __builtin_cpu_supports("avx2");
}  // namespace
#endif

// Kept beside Qt's check for its speed on the database's text (Cyrillic and Latin):
// 8 MB in 2.2 ms against 11 ms by QByteArrayView::isValidUtf8 (bench/copies); it also
// stops short of a character cut by the end of what has come in, which the follower needs.
qint64 CheckUtf8(const unsigned char *s, std::size_t from, std::size_t n, bool final, bool *supplementary) {
    std::size_t i = from;
    while (i < n) {
#ifdef __SSE2__
        // Sixteen bytes at a time while they hold only ASCII and two-byte characters
        // (Latin and Cyrillic text): every continuation byte must follow a lead byte
        // C2 to DF and every such lead byte must be followed by one.
        bool afterLead = false;  // the last byte of the block before was a lead byte
#ifdef __x86_64__
        if (kAvx2) {
            const qint64 reached = twoByteRunAvx2(s, i, n, afterLead);
            if (reached < 0)
                return -1;
            i = std::size_t(reached);
        }
#endif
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
            if (len == 4 && supplementary)
                *supplementary = true;
            i += len;
        }
    }
    return qint64(i);
}

bool CheckUtf8Parallel(const unsigned char *s, std::size_t n, bool *supplementary) {
    constexpr std::size_t kPart = std::size_t(32) << 20;
    const std::size_t parts = std::min<std::size_t>(std::max<std::size_t>(1, n / kPart),
                                                    std::max(1u, std::min(std::thread::hardware_concurrency(), 4u)));
    // Each part begins where a character begins: past at most three continuation bytes
    // (more than three in a row are never UTF-8, and both parts then say so).
    std::vector<std::size_t> bounds{0};
    for (std::size_t i = 1; i < parts; ++i) {
        std::size_t b = n / parts * i;
        for (int k = 0; k < 3 && b < n && (s[b] & 0xC0) == 0x80; ++k)
            ++b;
        bounds.push_back(std::max(b, bounds.back()));
    }
    bounds.push_back(n);
    std::vector<char> valid(parts, 0);
    std::vector<bool> beyond(parts, false);
    const auto check = [&](std::size_t i) {
        bool any = false;
        valid[i] = CheckUtf8(s, bounds[i], bounds[i + 1], true, &any) == qint64(bounds[i + 1]);
        beyond[i] = any;
    };
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < parts; ++i)
        threads.emplace_back(check, i);
    check(0);
    for (std::thread &t : threads)
        t.join();
    *supplementary = std::find(beyond.begin(), beyond.end(), true) != beyond.end();
    return std::all_of(valid.begin(), valid.end(), [](char v) { return v != 0; });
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
