// The program's folder: from --home, TOMESIFTER_HOME, the executable or the user's data folder.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString &current() {
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}
}  // namespace

namespace ProgramFolder {

QString Resolve(QStringList &args, const QString &executableDir) {
    QString chosen;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) {
            chosen = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
        if (args[i].startsWith(QLatin1String("--home="))) {
            chosen = args[i].mid(7);
            args.removeAt(i);
            break;
        }
    }
    if (chosen.isEmpty())
        chosen = qEnvironmentVariable("TOMESIFTER_HOME");
    if (chosen.isEmpty()) {
        chosen = executableDir;
        if (::access(QFile::encodeName(chosen).constData(), W_OK) != 0) {
            chosen = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
            if (chosen.isEmpty())
                chosen = QDir::homePath() + QLatin1String("/.local/share/tomesifter");
        }
    }
    chosen = QFileInfo(chosen).absoluteFilePath();
    QDir().mkpath(chosen);
    Set(chosen);
    return Path();
}

QString Path() {
    if (current().isEmpty())
        return withSlash(QDir::currentPath());
    return current();
}

void Set(const QString &folder) { current() = withSlash(folder); }

}  // namespace ProgramFolder
