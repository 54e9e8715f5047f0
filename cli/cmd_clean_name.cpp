// clean-name: the book name that a text gives (what the name sources put into the dialog).
#include "cli/Cli.h"
#include "newbook/BookName.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "clean-name TEXT");

int run(const QStringList &args) {
    if (args.size() != 1)
        return Cli::Usage(kUsage);
    Cli::Out(CleanBookName(args[0]));
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(clean_name, "clean-name", kUsage, run);
