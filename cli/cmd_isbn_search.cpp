// tomesifter-cli isbn-search DATABASE EXPRESSION: the record texts the ISBN tab lists,
// in record order.
#include "cli/IsbnCli.h"

namespace {
const char *const kUsage = QT_TRANSLATE_NOOP("Cli", "isbn-search DATABASE EXPRESSION");

int IsbnSearch(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    IsbnDatabase db;
    if (!Cli::LoadIsbnDatabaseArg(db, args[0]))
        return 2;
    db.SearchIsbnDatabase(args[1], [](const QString &text) { Cli::Out(text); });
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(isbn_search, "isbn-search", kUsage, IsbnSearch);
