// tomesifter-cli isbn-lookup DATABASE TEXT: the record text of the book whose key is
// the ISBN in TEXT; exit 1 when the database has none.
#include "cli/IsbnCli.h"

namespace {
const char *const kUsage = QT_TRANSLATE_NOOP("Cli", "isbn-lookup DATABASE TEXT");

int IsbnLookupCommand(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    IsbnDatabase db;
    if (!Cli::LoadIsbnDatabaseArg(db, args[0]))
        return 2;
    const qsizetype record = db.LookupRecord(args[1]);
    if (record < 0)
        return 1;
    Cli::Out(db.IsbnRecordText(record));
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(isbn_lookup, "isbn-lookup", kUsage, IsbnLookupCommand);
