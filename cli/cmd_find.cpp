// tomesifter-cli find FILE TEXT [--first]: the pages (from 1) on which the viewer's find
// finds the text, letter case aside, with the number of hits on each, in page order;
// with --first the first such page alone. Exit 1 when the text is nowhere.
#include "cli/DocumentCli.h"
#include "viewer/TextFind.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "find FILE TEXT [--first]");

int FindCommand(const QStringList &args) {
    QStringList plain;
    bool first = false;
    for (const QString &a : args) {
        if (a == QLatin1String("--first") && !first)
            first = true;
        else if (a.startsWith(QLatin1String("--")))
            return Cli::Usage(kUsage);
        else
            plain << a;
    }
    if (plain.size() != 2)
        return Cli::Usage(kUsage);
    const QString &file = plain[0];
    const QString &text = plain[1];
    if (FindKey(text).isEmpty()) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: there is nothing to find in '%1'").arg(text));
        return Cli::Usage(kUsage);
    }
    Cli::OpenedDocument doc;
    if (const int rc = Cli::OpenDocumentArg(file, doc))
        return rc;
    if (!doc.text)
        return Cli::CannotRead(file, Cli::Texts::tr("files of this kind have no text layer"));
    bool found = false;
    const int pages = doc.text->pageCount();
    for (int page = 0; page < pages; ++page) {
        Cli::NextStep(file);
        const qsizetype hits = FindOnPage(*doc.text, page, text).size();
        if (hits == 0)
            continue;
        found = true;
        Cli::Out(QString::number(page + 1) + QLatin1Char('\t') + QString::number(hits));
        if (first)
            break;
    }
    return found ? 0 : 1;
}
}  // namespace

TOME_CLI_COMMAND(find, "find", kUsage, FindCommand);
