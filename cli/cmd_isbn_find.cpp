// tomesifter-cli isbn-find FILE [--db DB]: the ISBNs a document holds in its side file,
// its file name and the text of its first 15 and last 10 pages.
#include "cli/IsbnCli.h"
#include "names/DocumentNames.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "isbn-find FILE [--db DB]");

int cannotRead(const QString &file, const QString &why) {
    Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot read %1: %2").arg(file, why));
    return 2;
}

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
    const QFileInfo info(file);
    if (!info.isFile())
        return cannotRead(file, info.exists() ? Cli::Texts::tr("not a file") : Cli::Texts::tr("no such file"));
    {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            return cannotRead(file, probe.errorString());
    }

    // The document's text through the module the format table names for its format
    // (DjVu with DjVuLibre alone, PDF with poppler alone); other formats have none.
    std::unique_ptr<DocumentText> text;
    const DocumentFormat *format = FindDocumentFormat(file);
    if (format && format->textModule) {
        const char *module = format->textModule;
        auto open = reinterpret_cast<ModuleOpenText>(Cli::ModuleSymbol(module, "tome_cli_open_text"));
        if (!open)
            return cannotRead(file, Cli::Texts::tr("the reader tomesifter-cli-%1.so is missing beside the tool")
                                        .arg(QLatin1String(module)));
        QString error;
        text.reset(open(format->name, file, &error));
        if (!text)
            return cannotRead(file, error.isEmpty() ? OpenFailureText(OpenFailure::Damaged) : error);
    }

    IsbnDatabase db;
    if (withDb && !Cli::LoadIsbnDatabaseArg(db, dbFile))
        return 2;

    const DocumentFindings findings = FindInDocument(file, text.get());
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
