// FuzzyCompare against the fast matcher, bit for bit, and the score text.
#include "fuzz/textmatch/FuzzInput.h"
#include "textmatch/FuzzyMatcher.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 2)
        return 0;
    // Mostly the 4 of the title search, now and then anything.
    const int longest = (data[0] & 0x80) ? int(int8_t(data[0] << 1)) * 1000003 : (data[0] & 7);
    const auto [first, second] = TwoStrings(data + 1, size - 1);
    const double x = FuzzyCompare(longest, first, second);
    const FuzzyMatcher matcher(longest, first);
    const double fast = matcher.Compare(second);
    const double listed = matcher.Score(FuzzyTitles({second, first})).value(0);
    if (std::memcmp(&x, &fast, sizeof x) != 0 || std::memcmp(&x, &listed, sizeof x) != 0)
        std::abort();
    QStringList words;
    if (x < 0 || x > SplitIntoWords(second, words))
        std::abort();
    (void)FuzzyScoreText(x);
    (void)NGramTally(first, second, longest);
    return 0;
}
