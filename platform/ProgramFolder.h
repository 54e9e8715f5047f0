#pragma once
// The program's folder, where its settings and lists live, its cache folder and its modules.
#include <QString>
#include <QStringList>

// The program's folder holds ops.txt, baza.Dir, RestoreList.txt and window.txt. It is
// --home DIR, else TOMESIFTER_HOME, else the executable's folder (a build folder, a
// portable copy), and when that cannot be written or belongs to an installed program
// (root can write /usr/bin) the per-user configuration folder ~/.config/tomesifter/. The cache folder (the viewer's waiting page) is the program's
// folder, except for that per-user case, where it is ~/.cache/tomesifter/.
namespace ProgramFolder {

// Where the program's folder came from.
enum class Source { HomeOption, HomeVariable, Executable, UserConfig };

struct Choice {
    QString folder;  // with a trailing "/"
    QString cache;   // with a trailing "/"
    Source source = Source::Executable;
};

// Decides the folders, without creating or setting anything. homeOption is the value
// of --home (empty when not given).
Choice Choose(const QString &homeOption, const QString &executableDir);

// Chooses, creates the folders and makes the choice the one in force.
Choice Resolve(const QString &homeOption, const QString &executableDir);
// The same with "--home DIR" or "--home=DIR" taken out of args.
QString Resolve(QStringList &args, const QString &executableDir);

// The folder in force, with a trailing "/".
QString Path();
// The cache folder in force, with a trailing "/".
QString CachePath();
// Sets both the program's folder and the cache folder.
void Set(const QString &folder);

// ~/.config/tomesifter/ and ~/.cache/tomesifter/ (XDG_CONFIG_HOME and XDG_CACHE_HOME
// respected), with a trailing "/".
QString UserConfigFolder();
QString UserCacheFolder();

// Whether the executable lies in an installed tree: its private module folder exists.
bool Installed(const QString &executableDir);

// The run-time module fileName (e.g. "tomesifter-cli-djvu.so"): beside the executable
// (a build folder, a portable copy) or in the private module folder of an installed
// program (TOMESIFTER_MODULE_DIR, relative to the executable's folder). Empty when
// neither can be read.
QString FindModule(const QString &executableDir, const QString &fileName);

}  // namespace ProgramFolder
