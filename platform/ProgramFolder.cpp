// The program's folder: from --home, TOMESIFTER_HOME, the executable or the user's configuration folder.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

#ifndef TOMESIFTER_MODULE_DIR
#define TOMESIFTER_MODULE_DIR "../lib/tomesifter"
#endif

namespace {
QString &current() {
    static QString folder;
    return folder;
}
QString &currentCache() {
    static QString folder;
    return folder;
}

QString withSlash(QString folder) {
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// The per-user folder under a generic location, named "tomesifter" whatever names
// the application object carries.
QString userFolder(QStandardPaths::StandardLocation generic, const char *fallback) {
    QString base = QStandardPaths::writableLocation(generic);
    if (base.isEmpty())
        base = QDir::homePath() + QLatin1String(fallback);
    return withSlash(base + QStringLiteral("/tomesifter"));
}

bool writable(const QString &folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
}  // namespace

namespace ProgramFolder {

QString UserConfigFolder() { return userFolder(QStandardPaths::GenericConfigLocation, "/.config"); }
QString UserCacheFolder() { return userFolder(QStandardPaths::GenericCacheLocation, "/.cache"); }

Choice Choose(const QString &homeOption, const QString &executableDir) {
    Choice c;
    QString chosen = homeOption;
    c.source = Source::HomeOption;
    if (chosen.isEmpty()) {
        chosen = qEnvironmentVariable("TOMESIFTER_HOME");
        c.source = Source::HomeVariable;
    }
    if (chosen.isEmpty()) {
        chosen = executableDir;
        c.source = Source::Executable;
        if (!writable(chosen) || Installed(executableDir)) {
            chosen = UserConfigFolder();
            c.source = Source::UserConfig;
        }
    }
    c.folder = withSlash(QFileInfo(chosen).absoluteFilePath());
    c.cache = c.source == Source::UserConfig ? UserCacheFolder() : c.folder;
    return c;
}

Choice Resolve(const QString &homeOption, const QString &executableDir) {
    const Choice c = Choose(homeOption, executableDir);
    QDir().mkpath(c.folder);
    QDir().mkpath(c.cache);
    current() = c.folder;
    currentCache() = c.cache;
    return c;
}

QString Resolve(QStringList &args, const QString &executableDir) {
    QString home;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) {
            home = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
        if (args[i].startsWith(QLatin1String("--home="))) {
            home = args[i].mid(7);
            args.removeAt(i);
            break;
        }
    }
    return Resolve(home, executableDir).folder;
}

QString Path() {
    if (current().isEmpty())
        return withSlash(QDir::currentPath());
    return current();
}

QString CachePath() {
    if (currentCache().isEmpty())
        return Path();
    return currentCache();
}

void Set(const QString &folder) {
    current() = withSlash(folder);
    currentCache() = current();
}

bool Installed(const QString &executableDir) {
    return QFileInfo(executableDir + QStringLiteral("/" TOMESIFTER_MODULE_DIR)).isDir();
}

QString FindModule(const QString &executableDir, const QString &fileName) {
    for (const QString &dir : {executableDir, executableDir + QStringLiteral("/" TOMESIFTER_MODULE_DIR)}) {
        const QString path = QDir::cleanPath(dir + QLatin1Char('/') + fileName);
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            return path;
    }
    return QString();
}

}  // namespace ProgramFolder
