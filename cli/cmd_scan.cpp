// tomesifter-cli scan: the document list that the refresh button would build.
#include "browse/UnitFindFiles.h"
#include "cli/Cli.h"
#include "platform/NativeNames.h"

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "scan DIR MASKS [--subdirs] [--filter EXPRESSION]");

int runScan(const QStringList &args) {
    ScanRequest request;
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (a == QLatin1String("--subdirs")) {
            request.subdirs = true;
        } else if (a == QLatin1String("--filter")) {
            if (i + 1 >= args.size())
                return Cli::Usage(kUsage);
            request.filterOn = true;
            request.filter = args[++i];
        } else {
            positional << a;
        }
    }
    if (positional.size() != 2)
        return Cli::Usage(kUsage);
    request.dir = positional[0];
    request.masks = positional[1];
    // Printed from the paths' bytes: the text of a name that is not UTF-8 is its
    // decoding's UTF-8, any other path is its own bytes.
    const ScannedPaths paths = ScanDocumentPaths(request);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray bytes = QByteArray::fromRawData(paths.at(i).data(), paths.at(i).size());
        if (NativeNames::IsPlain(bytes)) {
            std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
            std::fputc('\n', stdout);
        } else {
            Cli::Out(NativeNames::Display(bytes));
        }
    }
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(scan, "scan", kUsage, runScan);
