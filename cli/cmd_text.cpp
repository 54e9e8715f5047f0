// tomesifter-cli text FILE PAGE: the text of a page (from 1) in reading order, line by
// line; exit 1 when the page has none.
#include "cli/DocumentCli.h"

#include <QRegularExpression>

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "text FILE PAGE");

int TextCommand(const QStringList &args) {
    if (args.size() != 2 || args[0].startsWith(QLatin1String("--")))
        return Cli::Usage(kUsage);
    bool isNumber = false;
    const int page = args[1].toInt(&isNumber);
    if (!isNumber || page < 1) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: the page is a number from 1, not '%1'").arg(args[1]));
        return Cli::Usage(kUsage);
    }
    const QString &file = args[0];
    Cli::OpenedDocument doc;
    if (const int rc = Cli::OpenDocumentArg(file, doc))
        return rc;
    if (!doc.text)
        return Cli::CannotRead(file, Cli::Texts::tr("files of this kind have no text layer"));
    const int count = doc.text->pageCount();
    if (page > count) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: %1 has pages 1 to %2, not %3").arg(file).arg(count).arg(page));
        return 2;
    }
    // Lines without the blanks that end them, and no empty lines after the last.
    static const QRegularExpression lineEnd(QStringLiteral("[ \\t\\f\\v]*(\\r\\n|\\r|\\n)"));
    QString text = doc.text->readingText(page - 1);
    text.replace(lineEnd, QStringLiteral("\n"));
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.trimmed().isEmpty())
        return 1;
    Cli::Out(text);
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(text, "text", kUsage, TextCommand);
