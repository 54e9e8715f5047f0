#pragma once
// Shared by the isbn-* subcommands: loading the database named on the command line.
#include "cli/Cli.h"
#include "names/IsbnDatabase.h"

namespace Cli {
// Loads the database; a missing or unreadable file is said on standard error.
inline bool LoadIsbnDatabaseArg(IsbnDatabase &db, const QString &fileName) {
    QString error;
    if (db.LoadIsbnDatabase(fileName, {}, &error))
        return true;
    Err(Texts::tr("tomesifter-cli: cannot read %1: %2")
            .arg(fileName, error.isEmpty() ? Texts::tr("no such file") : error));
    return false;
}
}  // namespace Cli
