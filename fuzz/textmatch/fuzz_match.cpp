// MatchSearchExpression against the prepared matcher, and FindWildcard's range.
#include "fuzz/textmatch/FuzzInput.h"
#include "textmatch/UnitAdvPoisk.h"

#include <cstdlib>

// Aborts when the one-shot and the prepared matcher disagree on the same expression and text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [expression, text] = TwoStrings(data, size);
    const bool oneShot = MatchSearchExpression(expression, text);
    if (PreparedSearchExpression(expression).Matches(text) != oneShot)
        std::abort();
    const int at = FindWildcard(expression, text);
    // The end counts as in range: for a three-character text 0 to 3 pass, 4 aborts.
    if (at < 0 || at > text.size())
        std::abort();
    (void)ReplaceAll(text, expression, QStringLiteral("~"));
    return 0;
}
