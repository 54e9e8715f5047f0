// tomesifter-cli text FILE PAGE: the text of a page (from 1) in reading order, line by
// line; exit 1 when the page has none.
#include "cli/DocumentCli.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "text FILE PAGE");

int TextCommand(const QStringList &args) {
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")))
        return Cli::Usage(kUsage);
    int page = 0;
    if (const int rc = Cli::PageArg(args[1], kUsage, &page))
        return rc;
    const QString &file = args[0];
    Cli::OpenedDocument doc;
    if (const int rc = Cli::OpenDocumentArg(file, doc))
        return rc;
    if (!doc.text)
        return Cli::CannotRead(file, Cli::Texts::tr("files of this kind have no text layer"));
    if (const int rc = Cli::PageInDocument(file, page, doc.text->pageCount()))
        return rc;
    return Cli::PrintPageText(doc.text->readingText(page - 1));
}
}  // namespace

TOME_CLI_COMMAND(text, "text", kUsage, TextCommand);
