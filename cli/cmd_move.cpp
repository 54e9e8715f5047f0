// tomesifter-cli move SOURCE TARGET: the program's own move, which never replaces a file.
#include "cli/Cli.h"
#include "platform/FileMove.h"

#include <QFile>

namespace {
const char kUsage[] = QT_TRANSLATE_NOOP("Cli", "move SOURCE TARGET");

// The arguments as the system gave them: a name that is not valid UTF-8 would not
// survive the trip through text.
QList<QByteArray> rawArguments() {
    QFile f(QStringLiteral("/proc/self/cmdline"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> args = f.readAll().split('\0');
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

int moveCommand(const QStringList &args) {
    if (args.size() != 2)
        return Cli::Usage(kUsage);
    QByteArray source = QFile::encodeName(args[0]);
    QByteArray target = QFile::encodeName(args[1]);
    const QList<QByteArray> raw = rawArguments();
    if (raw.size() >= 4 && raw[raw.size() - 3] == "move") {
        source = raw[raw.size() - 2];
        target = raw[raw.size() - 1];
    }
    QString reason;
    MoveFailure failure;
    if (!FileMove::MoveNative(source, target, &reason, FileMove::Way::Auto, &failure)) {
        // Moved, but the name it came from holds another file now, which is kept. The move's
        // English words are the system's; in Russian they are the program's.
        Cli::Err((ReachedTarget(failure) ? Cli::Texts::tr("tomesifter-cli move: %1 -> %2: %3")
                                         : Cli::Texts::tr("tomesifter-cli move: not moved: %1 -> %2: %3"))
                     .arg(args[0], args[1], Cli::Russian() ? MoveFailureWords(failure) : reason));
        return 1;
    }
    return 0;
}

}  // namespace

TOME_CLI_COMMAND(move, "move", kUsage, moveCommand);
