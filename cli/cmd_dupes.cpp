// tomesifter-cli dupes: the files under root folders whose content equals a file's.
#include "cli/Cli.h"
#include "dupes/DuplicateFinder.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "dupes FILE ROOT... [--cache DIR]");

int runDupes(const QStringList &args) {
    QStringList positional;
    QString cache;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--cache")) {
            // An empty DIR is refused because an empty cache stands for "no --cache" further down,
            // where it decides whether anything is saved.
            if (i + 1 >= args.size() || args[i + 1].isEmpty())
                return Cli::Usage(kUsage);
            cache = args[++i];
        } else {
            positional << args[i];
        }
    }
    if (positional.size() < 2)
        return Cli::Usage(kUsage);
    const QString file = positional.takeFirst();
    const QByteArray native = QFile::encodeName(file);
    FileStamp stamp;
    // The open only proves that the file can be read, so the descriptor is closed at once and
    // Check gets the name. O_NONBLOCK keeps it from waiting on a FIFO that has no writer.
    const int fd = StampOf(native, &stamp) ? ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC) : -1;
    if (fd < 0) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli dupes: cannot read %1").arg(file));
        return 2;
    }
    ::close(fd);
    // Every root is checked before the search starts, so one wrong root ends with 2 and no paths
    // printed.
    for (const QString &root : positional)
        if (!QFileInfo(root).isDir()) {
            Cli::Err(Cli::Texts::tr("tomesifter-cli dupes: not a folder: %1").arg(root));
            return Cli::Usage(kUsage);
        }

    // Without --cache nothing is read or written but the roots and the file.
    DuplicateFinder finder(cache);
    finder.SetTrees(positional);
    finder.Refresh(0);
    const DuplicateCheck check = finder.Check(file);
    // The file can vanish or become unreadable after the probe above, so the result is tested
    // again.
    if (!check.ok) {
        Cli::Err(Cli::Texts::tr("tomesifter-cli dupes: cannot read %1").arg(file));
        return 2;
    }
    // Paths go out as their raw bytes, not through Cli::Out, whose UTF-8 conversion could alter a
    // name that is not valid UTF-8.
    for (const QByteArray &path : check.duplicates) {
        const QByteArray line = path + '\n';
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    }
    std::fflush(stdout);
    if (!cache.isEmpty()) {
        finder.LearnHashes(check);
        finder.Save();
    }
    // 1 means that the search ran and found nothing; errors give 2, so a script can tell them
    // apart.
    return check.duplicates.isEmpty() ? 1 : 0;
}
}  // namespace

TOME_CLI_COMMAND(dupes, "dupes", kUsage, runDupes);
