// A .NameBook file beside a document: read in either encoding, cut into its lines, and
// each line made a usable book name as the best-name dialog does.
#include "fuzz/readers/FuzzBytes.h"
#include "newbook/BookName.h"
#include "platform/TextFiles.h"
#include "textmatch/TextRules.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    const QString text = TextFiles::DecodeExternal(in.rest());
    for (const QString &line : TextFiles::SplitLines(text)) {
        if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            std::abort();
        const QString name = CleanBookName(line);
        if (name.isEmpty() || name != TrimLow(name) || name.contains(QStringLiteral("  ")))
            std::abort();
        // A cleaned name is clean already.
        if (CleanBookName(name) != name)
            std::abort();
    }
    return 0;
}
