// bookmark: appends a document's bookmark line, as the New-book dialog's button does.
#include "cli/Cli.h"
#include "textmatch/TextRules.h"
#include "newbook/Bookmarks.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "bookmark DOCUMENT TITLE --file BOOKMARKS");

int run(const QStringList &args) {
    QStringList plain;
    QString file;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--file")) {
            // A second --file is refused once a path is held, and so is one that ends the
            // arguments with no path after it.
            if (i + 1 >= args.size() || !file.isEmpty())
                return Cli::Usage(kUsage);
            file = args[++i];
        } else {
            plain.append(args[i]);
        }
    }
    // Anything but --file and its value was kept as plain, so a mistyped option counts as DOCUMENT
    // or TITLE and usually fails here by number.
    if (plain.size() != 2 || file.isEmpty())
        return Cli::Usage(kUsage);
    QString error;
    switch (AddBookmark(plain[0], file, TrimLow(plain[1]), &error)) {
    case BookmarkResult::Added:
        return 0;
    case BookmarkResult::Skipped:
        Cli::Err(Cli::Texts::tr("tomesifter-cli: no bookmark: %1 is no readable plain file").arg(plain[0]));
        return 1;
    // Leaves the switch for the message below, the one case where error is printed; like Skipped
    // it ends with 1, while wrong arguments give 2.
    case BookmarkResult::Failed:
        break;
    }
    Cli::Err(Cli::Texts::tr("tomesifter-cli: %1").arg(error));
    return 1;
}
}  // namespace

TOME_CLI_COMMAND(bookmark, "bookmark", kUsage, run);
