// tomesifter-cli isbn-find FILE [--db DB]: the ISBNs a document holds in its side file,
// its file name and the text of its first 15 and last 10 pages.
#include "cli/DocumentCli.h"
#include "cli/IsbnCli.h"
#include "names/DocumentNames.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "isbn-find FILE [--db DB]");

int IsbnFindCommand(const QStringList &args) {
    QString file, dbFile;
    bool withDb = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db")) {
            if (withDb || i + 1 >= args.size())
                return Cli::Usage(kUsage);
            withDb = true;
            dbFile = args[++i];
        } else if (file.isNull() && !args[i].startsWith(QLatin1String("--"))) {
            file = args[i];
        } else {
            return Cli::Usage(kUsage);
        }
    }
    if (file.isEmpty())
        return Cli::Usage(kUsage);
    // Other formats than those with a text layer give their name and side file only.
    Cli::OpenedDocument doc;
    if (const int rc = Cli::OpenDocumentArg(file, doc))
        return rc;

    IsbnDatabase db;
    if (withDb && !Cli::LoadIsbnDatabaseArg(db, dbFile))
        return 2;

    const DocumentFindings findings = FindInDocument(file, doc.text.get());
    for (const FoundIsbn &f : findings.isbns) {
        QString line = f.isbn13 + QLatin1Char('\t') + f.where + QLatin1Char('\t') + f.written;
        if (withDb) {
            const qsizetype record = LookupFoundIsbn(db, f.isbn13);
            line += QLatin1Char('\t') + (record < 0 ? QString() : db.IsbnRecordText(record));
        }
        Cli::Out(line);
    }
    return findings.isbns.isEmpty() ? 1 : 0;
}
}  // namespace

TOME_CLI_COMMAND(isbn_find, "isbn-find", kUsage, IsbnFindCommand);
