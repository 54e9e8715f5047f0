#pragma once
// UTF-8 of the ISBN database file: the strict check, in one go, in steps or as the file
// comes in, and the decoding of checked bytes.
#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace IsbnData {

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF) of s[from, n);
// returns the end of the last whole character checked, which is short of n only when a
// character is cut by n and final is false; -1 for bytes that are not UTF-8.
// With supplementary, a character beyond the first plane met sets *supplementary.
qint64 CheckUtf8(const unsigned char *s, std::size_t from, std::size_t n, bool final, bool *supplementary = nullptr);

// Whether all of s[0, n) is valid UTF-8, a large block checked in parts on several
// threads at once; *supplementary tells whether it holds characters beyond the first
// plane.
bool CheckUtf8Parallel(const unsigned char *s, std::size_t n, bool *supplementary);

// Decoding of validated UTF-8; never writes more units than it reads bytes.
char16_t *DecodeUtf8(char16_t *out, const unsigned char *s, const unsigned char *e);

// Whether s[from, to) is valid UTF-8, checked in steps with yield() between them;
// -1 when yield() stopped it.
template <typename Yield>
int CheckUtf8InSteps(const unsigned char *s, std::size_t from, std::size_t to, Yield &&yield) {
    constexpr std::size_t kStep = std::size_t(8) << 20;
    while (from < to) {
        const std::size_t stop = std::min(to, from + kStep);
        const qint64 checked = CheckUtf8(s, from, stop, stop == to);
        if (checked < 0)
            return 0;
        from = std::size_t(checked);
        if (!yield())
            return -1;
    }
    return 1;
}

// Checks UTF-8 as a file comes in, while its bytes are still in the cache.
struct Utf8Follower {
    std::size_t checked;  // the end of the last whole character checked
    bool valid = true;
    void follow(const unsigned char *s, std::size_t available) {
        if (!valid)
            return;
        const qint64 r = CheckUtf8(s, checked, available, false);
        if (r < 0)
            valid = false;
        else
            checked = std::size_t(r);
    }
};

}  // namespace IsbnData
