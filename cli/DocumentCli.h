#pragma once
// Shared by the subcommands that read a document: the file named on the command line
// checked, and its text layer opened through the module that the format table names
// for its format (DjVu with DjVuLibre alone, PDF with poppler alone).
#include "cli/Cli.h"
#include "decoder/Limits.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace Cli {
// Says on standard error that the file cannot be read, and why; returns 2.
inline int CannotRead(const QString &file, const QString &why) {
    Err(Texts::tr("tomesifter-cli: cannot read %1: %2").arg(file, why));
    return 2;
}

// The next page or step of reading file may take the time a request of the window's
// decoder may: past it the tool says so and ends with exit code 1.
inline void NextStep(const QString &file) {
    Limits::EndAfter(Limits::kRequestSeconds, Texts::tr("tomesifter-cli: reading %1 took more than %2 s: given up")
                                                  .arg(file)
                                                  .arg(Limits::kRequestSeconds)
                                                  .toStdString());
}

// Reading a document here is limited as in the window's decoder: the address space,
// no network and (unless the command writes its output) no writing of files, where the
// kernel can, and the time of each step.
inline void LimitDocumentWork(const QString &file, int confinements = Limits::NoNetwork | Limits::NoWrites) {
    Limits::LimitAddressSpace();
    std::string why;
    Limits::Confine(confinements, &why);
    NextStep(file);
}

// The page argument of a command that reads one page (a number from 1): 0, or 2 when
// it is no such number (said on standard error, with the usage line).
inline int PageArg(const QString &arg, const char *usage, int *page) {
    bool isNumber = false;
    *page = arg.toInt(&isNumber);
    if (isNumber && *page >= 1)
        return 0;
    Err(Texts::tr("tomesifter-cli: the page is a number from 1, not '%1'").arg(arg));
    return Usage(usage);
}

// 0 for a page of count (from 1), else 2 (said on standard error).
inline int PageInDocument(const QString &file, int page, int count) {
    if (page <= count)
        return 0;
    Err(Texts::tr("tomesifter-cli: %1 has pages 1 to %2, not %3").arg(file).arg(count).arg(page));
    return 2;
}

// Prints a page's text line by line, without the blanks that end its lines and the
// empty lines after the last: 0, or 1 (printing nothing) when it holds no text.
inline int PrintPageText(QString text) {
    static const QRegularExpression lineEnd(QStringLiteral("[ \\t\\f\\v]*(\\r\\n|\\r|\\n)"));
    text.replace(lineEnd, QStringLiteral("\n"));
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.trimmed().isEmpty())
        return 1;
    Out(text);
    return 0;
}

struct OpenedDocument {
    const DocumentFormat *format = nullptr;  // nullptr: no format of the table claims it
    std::unique_ptr<DocumentText> text;      // nullptr: its format has no text to read
};

// 0 for a file that can be read, else 2 (said on standard error); the limits of
// LimitDocumentWork in force from then on.
inline int CheckDocumentArg(const QString &file) {
    const QFileInfo info(file);
    if (!info.isFile())
        return CannotRead(file, info.exists() ? Texts::tr("not a file") : Texts::tr("no such file"));
    {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            return CannotRead(file, probe.errorString());
    }
    LimitDocumentWork(file);
    return 0;
}

// Opens the file as its format; 0, or 2 when it is missing, unreadable or damaged (said
// on standard error).
inline int OpenDocumentArg(const QString &file, OpenedDocument &doc) {
    if (const int rc = CheckDocumentArg(file))
        return rc;
    doc.format = FindDocumentFormat(file);
    if (!doc.format || !doc.format->textModule)
        return 0;
    const char *module = doc.format->textModule;
    auto open = reinterpret_cast<ModuleOpenText>(ModuleSymbol(module, "tome_cli_open_text"));
    if (!open)
        return CannotRead(file, Texts::tr("the reader tomesifter-cli-%1.so is missing beside the tool")
                                    .arg(QLatin1String(module)));
    QString error;
    doc.text.reset(open(doc.format->name, file, &error));
    if (!doc.text)
        return CannotRead(file, error.isEmpty() ? OpenFailureText(OpenFailure::Damaged) : error);
    return 0;
}
}  // namespace Cli
