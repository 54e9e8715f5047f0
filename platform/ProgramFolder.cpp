// The program's folder: from --home, TOMESIFTER_HOME, the executable or the user's configuration folder.
#include "platform/ProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef TOMESIFTER_MODULE_DIR
// Must be a string literal: Installed() and FindModule() join it to "/" at compile time. A build
// may define its own value.
#define TOMESIFTER_MODULE_DIR "../lib/tomesifter"
#endif

namespace {
// Empty until Resolve() or Set() runs, and Path() takes empty to mean that no folder was chosen.
QString &current() {
    static QString folder;
    return folder;
}
QString &currentCache() {
    static QString folder;
    return folder;
}

// An empty text becomes "/", so emptiness has to be tested before the slash is added, as Path()
// does.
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

bool &readOnly() {
    static bool flag = false;
    return flag;
}
int &failWrites() {
    static int error = 0;
    return error;
}

bool writable(const QString &folder) {
    return ::access(QFile::encodeName(folder).constData(), W_OK) == 0;
}
}  // namespace

namespace ProgramFolder {

QString UserConfigFolder() { return userFolder(QStandardPaths::GenericConfigLocation, "/.config"); }
QString UserCacheFolder() { return userFolder(QStandardPaths::GenericCacheLocation, "/.cache"); }

// Only the executable's folder is tested for writing. A folder named by the user is taken as it
// is, and a TOMESIFTER_HOME set to nothing counts as not given.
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
    // A relative folder is fixed against the working directory now, so a later change of directory
    // does not move it: "books" chosen in /home/u becomes "/home/u/books/".
    c.folder = withSlash(QFileInfo(chosen).absoluteFilePath());
    c.cache = c.source == Source::UserConfig ? UserCacheFolder() : c.folder;
    return c;
}

Choice Resolve(const QString &homeOption, const QString &executableDir) {
    const Choice c = Choose(homeOption, executableDir);
    // A folder that cannot be made is still put in force; a Hold on it then finds through
    // WriteError() that nothing can be written.
    QDir().mkpath(c.folder);
    QDir().mkpath(c.cache);
    current() = c.folder;
    currentCache() = c.cache;
    return c;
}

// Takes the first --home only, so a second one stays in args. A bare "--home" at the end has no
// value and stays too.
QString Resolve(QStringList &args, const QString &executableDir) {
    QString home;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) {
            home = args[i + 1];
            args.erase(args.begin() + i, args.begin() + i + 2);
            break;
        }
        if (args[i].startsWith(QLatin1String("--home="))) {
            // 7 is the length of "--home=". With nothing after it, home is empty and Choose() goes
            // on to the variable.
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

// The read-only flag described the former folder, so it is cleared with the change. The folder is
// not created here.
void Set(const QString &folder) {
    current() = withSlash(folder);
    currentCache() = current();
    readOnly() = false;
}

int WriteError(const QString &folder) {
    // A block's worth: what the settings and lists need at exit at the least.
    static const char block[4096] = {};
    // The process number keeps two instances from probing with the same name, and O_EXCL refuses a
    // name that already exists instead of overwriting it.
    const QByteArray path =
        QFile::encodeName(withSlash(folder) + QStringLiteral(".tomesifter.probe-%1").arg(::getpid()));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    int error = 0;
    // Comes after the open, so a folder that really cannot be written reports its own error before
    // the simulated one.
    if (failWrites() != 0)
        error = failWrites();
    else if (::write(fd, block, sizeof block) != ssize_t(sizeof block))
        error = errno ? errno : ENOSPC;  // a short write: the disk filled up
    // Some file systems report a failed write only at close. An earlier error is kept, being
    // nearer the cause.
    if (::close(fd) != 0 && error == 0)
        error = errno;
    ::unlink(path.constData());
    return error;
}

QString Hold::LockPath(const QString &folder) { return withSlash(folder) + QStringLiteral(".tomesifter.lock"); }

Hold::Hold(const QString &folder) {
    m_error = WriteError(folder);
    if (m_error != 0) {
        m_state = m_error == ENOSPC || m_error == EDQUOT ? State::Full : State::ReadOnly;
        return;
    }
    // The kernel's lock on the file: it ends with the process however the process ends,
    // so no lock is ever left stale, and nothing has to reach the disk before the window
    // shows. The file itself stays.
    m_fd = ::open(QFile::encodeName(LockPath(folder)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        m_state = State::ReadOnly;
        m_error = errno;
        return;
    }
    // LOCK_NB fails at once instead of waiting for the other instance to end. The lock belongs to
    // this opening of the file, so a second Hold on the folder within one process is refused too.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close(), which may change errno.
        const int error = errno;
        ::close(m_fd);
        m_fd = -1;
        m_state = error == EWOULDBLOCK ? State::Running : State::ReadOnly;
        m_error = error == EWOULDBLOCK ? 0 : error;
        return;
    }
    // Who holds it, for a person who looks; the lock holds without the note too.
    const QByteArray pid = QByteArray::number(qint64(::getpid())) + '\n';
    // Emptied first, or a shorter number would leave digits of the old one: "678" written over
    // "12345" would be followed by a stray "5".
    [[maybe_unused]] const bool noted =
        ::ftruncate(m_fd, 0) == 0 && ::write(m_fd, pid.constData(), size_t(pid.size())) == ssize_t(pid.size());
}

// Closing the descriptor releases the lock. It is -1 when the constructor gave up, and then there
// is nothing to release.
Hold::~Hold() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void SetReadOnly() {
    readOnly() = true;
    // Only a cache that shares the program's folder has to move; one that is already apart stays.
    // Path() does not change, so reading goes on there.
    if (CachePath() == Path()) {
        currentCache() = UserCacheFolder();
        QDir().mkpath(currentCache());
    }
}

bool ReadOnly() { return readOnly(); }

void FailWritesWith(int error) { failWrites() = error; }

// With the default module folder, /usr/bin leads to /usr/bin/../lib/tomesifter, which is
// /usr/lib/tomesifter.
bool Installed(const QString &executableDir) {
    return QFileInfo(executableDir + QStringLiteral("/" TOMESIFTER_MODULE_DIR)).isDir();
}

// The executable's own folder is tried first, so a module there wins over an installed one of the
// same name.
QString FindModule(const QString &executableDir, const QString &fileName) {
    for (const QString &dir : {executableDir, executableDir + QStringLiteral("/" TOMESIFTER_MODULE_DIR)}) {
        const QString path = QDir::cleanPath(dir + QLatin1Char('/') + fileName);
        if (::access(QFile::encodeName(path).constData(), R_OK) == 0)
            return path;
    }
    return QString();
}

}  // namespace ProgramFolder
