// titles: the book list of the New-book dialog after an exact or a fuzzy title search.
#include "cli/Cli.h"
#include "newbook/BookTitles.h"

namespace {
const char kUsage[] =
    QT_TRANSLATE_NOOP("Cli", "titles ROOT... (--exact EXPRESSION | --fuzzy NAME [--threshold 0..1000])");

int run(const QStringList &args) {
    QStringList roots;
    QString exact, fuzzy;
    bool haveExact = false, haveFuzzy = false, haveThreshold = false;
    // In thousandths: 100 is handed to the fuzzy search as 0.1.
    int threshold = 100;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--exact") || a == QLatin1String("--fuzzy") ||
            a == QLatin1String("--threshold")) {
            // The next argument is taken as the value whatever it looks like, so an expression may
            // itself begin with "--". A repeated option replaces the earlier value.
            if (i + 1 >= args.size())
                return Cli::Usage(kUsage);
            const QString value = args[++i];
            if (a == QLatin1String("--exact")) {
                exact = value;
                haveExact = true;
            } else if (a == QLatin1String("--fuzzy")) {
                fuzzy = value;
                haveFuzzy = true;
            } else {
                bool ok = false;
                threshold = value.toInt(&ok);
                if (!ok || threshold < 0 || threshold > 1000)
                    return Cli::Usage(kUsage);
                haveThreshold = true;
            }
        } else {
            roots.append(a);
        }
    }
    // Equal flags mean neither search or both were asked for. Flags are tested rather than the
    // strings, so an empty expression still counts as given; a threshold without --fuzzy is
    // refused.
    if (roots.isEmpty() || haveExact == haveFuzzy || (haveThreshold && !haveFuzzy))
        return Cli::Usage(kUsage);

    // One root is chosen on its own; several are gathered as the "ALL" entry gathers them.
    TitleBuffer titles;
    if (roots.size() == 1) {
        titles.Gather(roots, 0);
    } else {
        // The entry goes last and its own index is the one chosen: roots A and B become A, B, ALL
        // with index 2.
        roots.append(QStringLiteral("ALL"));
        titles.Gather(roots, int(roots.size()) - 1);
    }
    // Dividing by 1000.0 keeps the fraction: 250 gives 0.25, where whole-number division would
    // give 0.
    const QStringList lines = haveExact ? ExactTitleSearch(titles, exact)
                                        : FuzzyTitleSearch(titles, fuzzy, threshold / 1000.0);
    for (const QString &line : lines)
        Cli::Out(line);
    // A search that finds no title also ends with 0.
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(titles, "titles", kUsage, run);
