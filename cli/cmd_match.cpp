// match: whether a text satisfies a search expression.
#include "cli/Cli.h"
#include "textmatch/UnitAdvPoisk.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "match EXPRESSION TEXT");

// Upper-cases both sides as every caller of the matcher does; exit 0 for true, 1 for false.
int runMatch(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    const bool matches = MatchSearchExpression(args[0].toUpper(), args[1].toUpper());
    Cli::Out(matches ? QStringLiteral("true") : QStringLiteral("false"));
    return matches ? 0 : 1;
}
}  // namespace

TOME_CLI_COMMAND(match, "match", kUsage, runMatch);
