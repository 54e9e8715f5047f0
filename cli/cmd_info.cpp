// tomesifter-cli info FILE: what a document says of itself, one "key<TAB>value" line
// each: format, pages, title, author, name (the book name its title and author
// propose), then "isbn<TAB>ISBN-13<TAB>where<TAB>as written" for each ISBN found, as
// isbn-find finds them.
#include "cli/DocumentCli.h"
#include "names/DocumentNames.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "info FILE");

// A value on one line: line breaks, tabs and other control characters made blanks.
QString OneLine(const QString &value) {
    QString s = value;
    for (QChar &c : s)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line ||
            c.category() == QChar::Separator_Paragraph)
            c = QLatin1Char(' ');
    return s.simplified();
}

void Line(const char *key, const QString &value) { Cli::Out(QLatin1String(key) + QLatin1Char('\t') + value); }

int InfoCommand(const QStringList &args) {
    if (args.size() != 1 || args[0].startsWith(QLatin1String("--")))
        return Cli::Usage(kUsage);
    const QString &file = args[0];
    Cli::OpenedDocument doc;
    if (const int rc = Cli::OpenDocumentArg(file, doc))
        return rc;
    DocumentText *text = doc.text.get();
    const DocumentFindings findings = FindInDocument(file, text);
    // A kind of file without a text layer leaves its page count, title and author empty.
    Line("format", doc.format ? QLatin1String(doc.format->name) : QString());
    Line("pages", text ? QString::number(text->pageCount()) : QString());
    Line("title", text ? OneLine(text->title()) : QString());
    Line("author", text ? OneLine(text->author()) : QString());
    Line("name", findings.suggestion);
    for (const FoundIsbn &f : findings.isbns)
        Cli::Out(QStringLiteral("isbn\t") + f.isbn13 + QLatin1Char('\t') + f.where + QLatin1Char('\t') + f.written);
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(info, "info", kUsage, InfoCommand);
