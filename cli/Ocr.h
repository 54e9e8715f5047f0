#pragma once
// `ocr` and `isbn-find --ocr`: pages recognised by the module tomesifter-cli-ocr.so
// beside the tool (the viewer's page sources and Tesseract), loaded only when asked for.
#include "cli/DocumentCli.h"

#include <QString>

#include <memory>

// A document opened for recognition.
class CliOcrPages {
public:
    virtual ~CliOcrPages() = default;
    virtual int PageCount() const = 0;
    // The recognised text of the page (from 0); false when it cannot be drawn.
    virtual bool Recognise(int page, QString *text) = 0;
};

// nullptr, with why in error, when the file cannot be read or the languages' data are
// missing.
using CliOcrOpen = CliOcrPages *(*)(const QString &file, const QString &languages, QString *error);

namespace Cli {
// The module's opener, or nullptr (said on standard error).
inline CliOcrOpen OcrOpener() {
    auto open = reinterpret_cast<CliOcrOpen>(ModuleSymbol("ocr", "tome_cli_ocr_open"));
    if (!open)
        Err(Texts::tr("tomesifter-cli: the recogniser tomesifter-cli-ocr.so is missing beside the tool"));
    return open;
}

// The next page's recognition is given up past Limits::kOcrSeconds, the tool ending with 1.
inline void NextRecognition(const QString &file, int page) {
    Limits::EndAfter(Limits::kOcrSeconds, Texts::tr("tomesifter-cli: recognising page %1 of %2 took more than %3 s: given up")
                                      .arg(page)
                                      .arg(file)
                                      .arg(Limits::kOcrSeconds)
                                      .toStdString());
}
}  // namespace Cli
