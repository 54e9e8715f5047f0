// tomesifter-cli scan: the document list that the refresh button would build.
#include "browse/UnitFindFiles.h"
#include "cli/Cli.h"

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
    for (const QString &entry : ScanDocuments(request))
        Cli::Out(entry);
    return 0;
}
}  // namespace

TOME_CLI_COMMAND(scan, "scan", kUsage, runScan);
