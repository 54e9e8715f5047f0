#pragma once
// Shared by the isbn-* subcommands: loading the database named on the command line.
#include "cli/Cli.h"
#include "names/IsbnDatabase.h"

namespace Cli {
// Says on standard error that the database cannot be read (error empty: it does not
// exist); returns the exit code 2.
inline int CannotReadIsbnDatabase(const QString &fileName, const QString &error) {
    Err(Texts::tr("tomesifter-cli: cannot read %1: %2")
            .arg(fileName, error.isEmpty() ? Texts::tr("no such file") : error));
    return 2;
}

// Loads the database; a missing or unreadable file is said on standard error.
inline bool LoadIsbnDatabaseArg(IsbnDatabase &db, const QString &fileName) {
    QString error;
    if (db.LoadIsbnDatabase(fileName, {}, &error))
        return true;
    CannotReadIsbnDatabase(fileName, error);
    return false;
}
}  // namespace Cli
