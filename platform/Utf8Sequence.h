#pragma once
// Well-formed UTF-8, for code with and without the toolkit.
#include <cstddef>

namespace Utf8 {

// The length of the well-formed UTF-8 sequence at p (left bytes there), 0 for none.
inline size_t SequenceAt(const unsigned char *p, size_t left) {
    const unsigned char b = p[0];
    if (b < 0x80)
        return 1;
    size_t n = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (b >= 0xC2 && b <= 0xDF) {
        n = 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;  // no surrogates
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < n || p[1] < low || p[1] > high)
        return 0;
    for (size_t i = 2; i < n; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    return n;
}

}  // namespace Utf8
