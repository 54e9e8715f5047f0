// tomesifter-cli isbn-find FILE [--db DB] [--ocr]: the ISBNs a document holds in its side
// file, its file name and the text of its first 15 and last 10 pages; with --ocr, those
// of its pages without text are recognised when their text gave none.
#include "cli/DocumentCli.h"
#include "cli/IsbnCli.h"
#include "cli/Ocr.h"
#include "names/DocumentNames.h"
#include "ocr/OcrPages.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "isbn-find FILE [--db DB] [--ocr]");

int IsbnFindCommand(const QStringList &args) {
    QString file, dbFile;
    bool withDb = false, withOcr = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--ocr") && !withOcr) {
            withOcr = true;
        } else if (args[i] == QLatin1String("--db")) {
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

    DocumentFindings findings = FindInDocument(file, doc.text.get());
    if (withOcr && (!doc.text || NeedsRecognition(findings))) {
        const CliOcrOpen open = Cli::OcrOpener();
        if (!open)
            return 2;
        QString error;
        const std::unique_ptr<CliOcrPages> pages(open(file, QLatin1String(Ocr::kLanguages), &error));
        // A file that has no pages to draw has none to recognise.
        if (pages) {
            if (!doc.text)
                findings.textless = PagesToRead(pages->PageCount());
            FindByRecognition(findings, pages->PageCount(), [&](int page) {
                Cli::NextRecognition(file, page + 1);
                QString text;
                pages->Recognise(page, &text);
                return text;
            });
            Limits::EndAfter(0, std::string());
        } else {
            Cli::Err(Cli::Texts::tr("tomesifter-cli: cannot recognise %1: %2").arg(file, error));
        }
    }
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
