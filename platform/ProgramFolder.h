#pragma once
// The program's folder, where its settings and lists live, its cache folder and its modules.
#include <QString>
#include <QStringList>

#include <memory>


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

// Whether a file can be made and written in the folder: 0, or the system's error
// number (EACCES, EPERM, EROFS, ENOENT: it cannot be written; ENOSPC, EDQUOT: its disk
// is full). Tried with a small file of its own, removed again.
int WriteError(const QString &folder);

// The program's hold on its folder for the run: a second instance on the same folder
// would overwrite the first one's lists at exit. The folder is tried first, so that a
// folder that cannot be written is told apart from a lock held by another instance.
class Hold {
public:
    enum class State {
        Held,      // the lock is this instance's until the hold ends
        ReadOnly,  // nothing can be written there (error() says why)
        Full,      // its disk has no room (error() says which limit)
        Running,   // another instance holds the lock
    };
    explicit Hold(const QString &folder);
    ~Hold();
    Hold(const Hold &) = delete;
    Hold &operator=(const Hold &) = delete;
    State state() const { return m_state; }
    int error() const { return m_error; }
    // The lock file's path.
    static QString LockPath(const QString &folder);

private:
    State m_state = State::Held;
    int m_error = 0;
    int m_fd = -1;  // the lock file, locked
};

// A run on a folder that cannot be written writes nothing there: the caller skips
// its saves, and the cache (the viewer's waiting page) moves to the user's cache folder.
void SetReadOnly();
bool ReadOnly();

// Test seam: while error is not 0, WriteError's write fails with it (a full disk).
void FailWritesWith(int error);

// The run-time module fileName (e.g. "tomesifter-cli-djvu.so"): beside the executable
// (a build folder, a portable copy) or in the private module folder of an installed
// program (TOMESIFTER_MODULE_DIR, relative to the executable's folder). Empty when
// neither can be read.
QString FindModule(const QString &executableDir, const QString &fileName);

}  // namespace ProgramFolder
