// tomesifter-cli ocr FILE PAGE [--lang LANGUAGES]: the text recognised on a page (from
// 1), line by line; exit 1 when nothing is read on it.
#include "cli/Ocr.h"
#include "ocr/OcrPages.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "ocr FILE PAGE [--lang rus+eng]");

// The call's wording is settled first, then the file, and only then is the OCR module asked for,
// so a usage error ends before any document or engine is opened.
int OcrCommand(const QStringList &args) {
    QStringList positional;
    QString languages;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--lang")) {
            // A null string means no --lang has been taken yet, so a second one after a named
            // language is refused.
            if (!languages.isNull() || i + 1 >= args.size())
                return Cli::Usage(kUsage);
            languages = args[++i];
        } else if (args[i].startsWith(QLatin1String("--"))) {
            return Cli::Usage(kUsage);
        } else {
            positional << args[i];
        }
    }
    // Options may stand anywhere: "--lang eng book.pdf 3" still leaves book.pdf and 3 here.
    if (positional.size() != 2)
        return Cli::Usage(kUsage);
    if (languages.isNull())
        languages = QLatin1String(Ocr::kLanguages);
    int page = 0;
    if (const int rc = Cli::PageArg(positional[1], kUsage, &page))
        return rc;
    const QString &file = positional[0];
    if (const int rc = Cli::CheckDocumentArg(file))
        return rc;
    const CliOcrOpen open = Cli::OcrOpener();
    if (!open)
        return 2;
    QString error;
    const std::unique_ptr<CliOcrPages> pages(open(file, languages, &error));
    if (!pages)
        return Cli::CannotRead(file, error);
    // The range can be checked only now, since the page count comes from the opened pages.
    if (const int rc = Cli::PageInDocument(file, page, pages->PageCount()))
        return rc;
    Cli::NextRecognition(file, page);
    QString text;
    // Pages count from 0 here, so page 1 is asked for as 0. False means the page could not be
    // drawn or read; a blank page still returns true with empty text.
    if (!pages->Recognise(page - 1, &text)) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli: page %1 of %2 cannot be decoded").arg(page).arg(file));
        return 1;
    }
    Limits::EndAfter(0, std::string());
    return Cli::PrintPageText(text);
}
}  // namespace

TOME_CLI_COMMAND(ocr, "ocr", kUsage, OcrCommand);
