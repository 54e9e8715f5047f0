// tomesifter-cli isbn-search DATABASE EXPRESSION: the record texts the ISBN tab lists,
// in record order, found in one pass over the file.
#include "cli/IsbnCli.h"

namespace {
const char *const kUsage = QT_TRANSLATE_NOOP("Cli", "isbn-search DATABASE EXPRESSION");

int IsbnSearch(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    // The file is searched as it is read: one pass, no index.
    QString error;
    const auto write = [](QByteArrayView lines) { std::fwrite(lines.data(), 1, size_t(lines.size()), stdout); };
    qsizetype noRecordLines = -1;
    if (!SearchIsbnFile(args[0], args[1], write, &error, &noRecordLines))
        return Cli::CannotReadIsbnDatabase(args[0], error);
    if (noRecordLines >= 0)
        Cli::Err(Cli::Texts::tr("tomesifter-cli: %1 holds no record of an ISBN database; lines skipped: %2")
                     .arg(args[0])
                     .arg(noRecordLines));
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(isbn_search, "isbn-search", kUsage, IsbnSearch);
