// Book-name cleaning and the name buttons of the New-book dialog on any text.
#include "fileops/BookFileName.h"
#include "fuzz/textmatch/FuzzInput.h"
#include "newbook/BookName.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <cstdlib>

// Cuts the input into two strings and aborts when a cleaned or file-derived name breaks its rules;
// the other helpers' results are dropped, so only a crash inside them shows.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const auto [text, razdel] = TwoStrings(data, size);
    const QString clean = CleanBookName(text);
    // Even an empty text must clean to a non-empty name, and a second cleaning must change
    // nothing.
    if (clean.isEmpty() || clean != TrimLow(clean) || clean.contains(QStringLiteral("  ")) ||
        CleanBookName(clean) != clean)
        std::abort();
    for (const QChar c : clean)
        if (c.unicode() < 32 || c == QLatin1Char('/') || c == QLatin1Char('\\'))
            std::abort();
    (void)CleanBookName(NameFromClipboardText(text));
    (void)CleanBookName(ReworkName(text));
    const QString fromFile = NameFromFileName(text, size & 1, razdel);
    // An empty name is accepted only when the text or its last path part is empty.
    if (!text.isEmpty() && fromFile.isEmpty() && !LastPathPart(text).isEmpty())
        std::abort();
    (void)NameFromFolderStep(text, razdel);
    (void)LongestPartBytes(text);
    (void)NameAfterSeparator(text, true, razdel);
    (void)TargetFileName(text, true, razdel);
    return 0;
}
