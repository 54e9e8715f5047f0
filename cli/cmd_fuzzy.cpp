// fuzzy: the likeness of two texts as the fuzzy title search computes it.
#include "cli/Cli.h"
#include "textmatch/FuzzyCStr.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "fuzzy FIRST SECOND");

// The likeness as the fuzzy title search computes it (longest n-gram 4, both sides
// upper-cased), then the score text that search lists.
int runFuzzy(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    const double x = FuzzyCompare(4, args[0].toUpper(), args[1].toUpper());
    Cli::Out(QString::number(x, 'g', 17));
    Cli::Out(FuzzyScoreText(x));
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(fuzzy, "fuzzy", kUsage, runFuzzy);
