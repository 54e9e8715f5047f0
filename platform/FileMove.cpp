// File moves that never replace: rename, or copy and publish across file systems.
#include "platform/FileMove.h"

#include "platform/FileErrors.h"
#include "platform/StepSeam.h"

#include <QCoreApplication>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <fcntl.h>
#include <random>
#include <dirent.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The user's messages (Russian) and the command line's words (English), both in the
// context "FileMove".
class FileMoveTexts {
    Q_DECLARE_TR_FUNCTIONS(FileMove)
};

bool g_unnamedTemporaries = true;

// The attribute call a test makes fail, and with which error (none: -1).
const char *const kAttributeCalls[] = {"fchown", "fchmod", "futimens"};
std::atomic<int> g_failingCall{-1};
std::atomic<int> g_failingError{0};

QString reasonOf(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Where a failure is told: the system's words for the command line, the error number
// and step for the user's messages.
struct Report {
    QString *error;
    MoveFailure *failure;
};

bool fail(const Report &to, int err, MoveFailure::Step step = MoveFailure::Step::Move) {
    if (to.error) {
        const QString context = step == MoveFailure::Step::NotAFile ? FileMoveTexts::tr("not a regular file")
                                : step == MoveFailure::Step::RemoveSource
                                    ? FileMoveTexts::tr("cannot remove the source")
                                : step == MoveFailure::Step::Cancelled ? FileMoveTexts::tr("cancelled")
                                                                       : QString();
        *to.error = context.isEmpty() ? reasonOf(err) : context + QStringLiteral(": ") + reasonOf(err);
    }
    if (to.failure)
        *to.failure = MoveFailure{err, step};
    return false;
}

bool failCancelled(const Report &to) { return fail(to, ECANCELED, MoveFailure::Step::Cancelled); }

// The document is at the target, and the file now at the source's name (or, when that
// name was taken once more, at kept) is another one, which stays.
bool failReplaced(const Report &to, const QByteArray &kept) {
    fail(to, EEXIST, MoveFailure::Step::SourceReplaced);
    if (to.error)
        *to.error = FileMoveTexts::tr("the source was replaced during the move: %1; both kept")
                        .arg(QString::fromLocal8Bit(kept));
    return false;
}

bool stopped(const FileMove::Progress *progress) {
    return progress && progress->cancel && progress->cancel->load();
}

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// "dir/name" -> "dir", "name"; a bare name lies in the current folder.
void splitPath(const QByteArray &path, QByteArray &dir, QByteArray &name) {
    const int slash = path.lastIndexOf('/');
    if (slash < 0) {
        dir = ".";
        name = path;
    } else {
        dir = slash == 0 ? QByteArray("/") : path.left(slash);
        name = path.mid(slash + 1);
    }
}

bool noHardLinks(int err) { return err == EPERM || err == EOPNOTSUPP || err == EMLINK; }

// Where hard links are not to be had: the name is taken first with O_EXCL, so a file
// that is already there is never replaced; the rename then only replaces our own claim.
int claimAndRename(int fromDir, const char *from, int toDir, const char *to) {
    const int fd = ::openat(toDir, to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    if (::renameat(fromDir, from, toDir, to) != 0) {
        const int e = errno;
        ::unlinkat(toDir, to, 0);
        return e;
    }
    return 0;
}

// Copies to the end of the source: copy_file_range where the kernel can, then
// sendfile, then plain reads and writes; no large buffer in our memory either way.
// It goes in pieces of a few megabytes, telling the bytes done after each and
// stopping between them when asked (ECANCELED).
constexpr size_t kCopyPiece = size_t(4) << 20;

int copyData(int in, int out, const FileMove::Progress *progress, qint64 total) {
    ::posix_fadvise(in, 0, 0, POSIX_FADV_SEQUENTIAL);
    qint64 done = 0;
    auto advance = [&](ssize_t n) {  // false: stop here
        done += n;
        if (progress && progress->report)
            progress->report(done, total);
        return !stopped(progress);
    };
    if (!advance(0))
        return ECANCELED;
    constexpr size_t chunk = kCopyPiece;
    bool tried = false;
    for (;;) {
        const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, chunk, 0);
        if (n > 0) {
            tried = true;
            if (!advance(n))
                return ECANCELED;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (tried || (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP &&
                      errno != EBADF))
            return errno;
        break;
    }
    for (bool first = true;; first = false) {
        const ssize_t n = ::sendfile(out, in, nullptr, chunk);
        if (n > 0) {
            if (!advance(n))
                return ECANCELED;
            continue;
        }
        if (n == 0)
            return 0;
        if (errno == EINTR)
            continue;
        if (!first || (errno != EINVAL && errno != ENOSYS))
            return errno;
        break;
    }
    static thread_local char buffer[256 * 1024];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            return 0;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::write(out, buffer + written, size_t(n - written));
            if (w < 0) {
                if (errno == EINTR)
                    continue;
                return errno;
            }
            written += w;
        }
        if (!advance(n))
            return ECANCELED;
    }
}

// A named temporary of ours: ".ts-" and eight of 0-9, a-z. While it is written it is
// locked (flock); one that is not locked was left by a move that was cut short.
constexpr int kTempNameLength = 12;
const char kTempDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

QByteArray hiddenName() {
    static std::mt19937 gen{std::random_device{}()};
    QByteArray name(".ts-");
    for (int i = 0; i < 8; ++i)
        name += kTempDigits[gen() % 36];
    return name;
}

bool isOurTempName(const char *name) {
    if (std::strlen(name) != kTempNameLength || std::strncmp(name, ".ts-", 4) != 0)
        return false;
    for (const char *c = name + 4; *c; ++c)
        if (!std::strchr(kTempDigits, *c))
            return false;
    return true;
}

bool sameFile(const struct stat &a, const struct stat &b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The result of the call that gives a copy its owner (0), mode (1) or times (2): the
// error, or 0. A file system that keeps none of them (vfat, exFAT, many FUSE mounts)
// refuses them, and the copy is kept without, as cp and mv keep it.
int attributeCall(int which, int result) {
    int e = result == 0 ? 0 : errno;
    if (g_failingCall.load() == which)
        e = g_failingError.load();
    return e == ENOSYS || e == EPERM || e == ENOTSUP ? 0 : e;  // ENOTSUP is EOPNOTSUPP here
}

// Whether the name in the folder still is the open file.
bool nameIsFile(int dir, const char *name, int fd) {
    struct stat byName, byFd;
    return ::fstatat(dir, name, &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0 &&
           sameFile(byName, byFd);
}

// How a checked removal of a source ended; kept is where the source (Failed) or the
// other file (Replaced) is left when that is not the source's own name.
enum class Removal { Removed, Gone, Replaced, Failed };
struct Removed {
    Removal how;
    int err = 0;
    QByteArray kept;
};

// Removes the name only while it holds the file ours (device and inode). The name is
// checked, then renamed to a private name in its folder, which no other program
// renames onto, and checked there once more before that goes: a file renamed onto the
// source's name at any moment of this is never the one removed, and goes back.
Removed removeChecked(const QByteArray &path, const struct stat &ours) {
    QByteArray dirPath, name;
    splitPath(path, dirPath, name);
    Fd dir(::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat now;
    if (dir.get() < 0 || ::fstatat(dir.get(), name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return {errno == ENOENT ? Removal::Gone : Removal::Failed, errno, {}};
    if (!sameFile(now, ours))
        return {Removal::Replaced, 0, {}};
    StepSeam::Reach("removing source", path);
    QByteArray aside;
    int e = EEXIST;
    for (int attempt = 0; attempt < 100 && e == EEXIST; ++attempt) {
        aside = hiddenName();
        e = ::renameat2(dir.get(), name.constData(), dir.get(), aside.constData(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    }
    if (e == EINVAL || e == ENOSYS || e == EOPNOTSUPP) {
        // No rename without replacing on this file system: the check just made stands.
        if (::unlinkat(dir.get(), name.constData(), 0) == 0)
            return {Removal::Removed, 0, {}};
        return {errno == ENOENT ? Removal::Gone : Removal::Failed, errno, {}};
    }
    if (e != 0)
        return {e == ENOENT ? Removal::Gone : Removal::Failed, e, {}};
    const bool mine = ::fstatat(dir.get(), aside.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, ours);
    if (mine && ::unlinkat(dir.get(), aside.constData(), 0) == 0)
        return {Removal::Removed, 0, {}};
    e = mine ? errno : 0;
    // Not ours, or ours and not to be removed: back under its name, or, with that name
    // taken once more, under one that no sweep of temporaries takes for a leftover.
    QByteArray kept;
    if (::renameat2(dir.get(), aside.constData(), dir.get(), name.constData(), RENAME_NOREPLACE) != 0) {
        kept = aside + ".kept";
        if (::renameat2(dir.get(), aside.constData(), dir.get(), kept.constData(), RENAME_NOREPLACE) != 0)
            kept = aside;
        kept = dirPath + '/' + kept;
    }
    return {mine ? Removal::Failed : Removal::Replaced, e, kept};
}

// For file systems that refuse RENAME_NOREPLACE: a link never replaces either. The
// old name goes by the checked removal; when another file took it meanwhile, replaced
// tells where that file is and the move is done all the same.
int linkThenUnlink(const QByteArray &source, const QByteArray &target, QByteArray *replaced) {
    const char *src = source.constData(), *dst = target.constData();
    if (::linkat(AT_FDCWD, src, AT_FDCWD, dst, 0) != 0) {
        const int e = errno;
        if (noHardLinks(e))
            return claimAndRename(AT_FDCWD, src, AT_FDCWD, dst);
        return e;
    }
    struct stat linked;
    if (::lstat(dst, &linked) != 0)
        return 0;  // the new name is gone already: nothing of the old one may go
    const Removed r = removeChecked(source, linked);
    switch (r.how) {
    case Removal::Removed:
    case Removal::Gone:  // someone else removed the old name: the file lives on under the new
        return 0;
    case Removal::Replaced:
        *replaced = r.kept.isEmpty() ? source : r.kept;
        return 0;
    case Removal::Failed:
        if (r.kept.isEmpty())
            ::unlink(dst);
        return r.err;
    }
    return 0;
}

// Removes the temporaries of ours in the open folder that nobody holds: a plain file
// of ours by name and owner whose lock can be taken. Anything else is left alone.
int removeStale(int dir) {
    const int listFd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return 0;
    DIR *d = ::fdopendir(listFd);
    if (!d) {
        ::close(listFd);
        return 0;
    }
    int removed = 0;
    while (const dirent *e = ::readdir(d)) {
        if (!isOurTempName(e->d_name) || (e->d_type != DT_REG && e->d_type != DT_UNKNOWN))
            continue;
        Fd fd(::openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
            continue;  // a move is writing it
        if (nameIsFile(dir, e->d_name, fd.get()) && ::unlinkat(dir, e->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(d);
    return removed;
}

// Across file systems: a copy in the target folder that nobody sees until it is whole
// and on disk, then published under the final name without replacing, then the
// source removed. Whatever fails, the source stays and no copy is left behind.
bool copyAcross(const QByteArray &src, const QByteArray &dst, const Report &error,
                const FileMove::Progress *progress, bool unnamed = g_unnamedTemporaries) {
    Fd in(::open(src.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (in.get() < 0)
        return fail(error, errno == ELOOP ? EINVAL : errno,
                    errno == ELOOP ? MoveFailure::Step::NotAFile : MoveFailure::Step::Move);
    struct stat st;
    if (::fstat(in.get(), &st) != 0)
        return fail(error, errno);
    if (!S_ISREG(st.st_mode))
        return fail(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL, MoveFailure::Step::NotAFile);

    // A name already taken is refused before a byte is copied.
    struct stat existing;
    if (::lstat(dst.constData(), &existing) == 0)
        return fail(error, EEXIST);

    QByteArray dirPath, name;
    splitPath(dst, dirPath, name);
    if (name.isEmpty())
        return fail(error, EISDIR);
    Fd dir(::open(dirPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return fail(error, errno);

    // The unnamed file vanishes by itself when closed unpublished; a hidden name is
    // removed by the guard.
    QByteArray tmpName;
    Fd out(unnamed ? ::openat(dir.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600) : -1);
    if (out.get() < 0) {
        const int e = unnamed ? errno : EOPNOTSUPP;
        if (e != EOPNOTSUPP && e != EISDIR && e != EINVAL)
            return fail(error, e);
        // Leftovers of moves cut short go before a new one is made beside them.
        removeStale(dir.get());
        for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
            tmpName = hiddenName();
            out.reset(::openat(dir.get(), tmpName.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (out.get() < 0 && errno != EEXIST)
                return fail(error, errno);
            // Locked while it is written. A sweep that took it in the moment before
            // the lock has removed the name: then another name.
            if (out.get() >= 0 && (::flock(out.get(), LOCK_EX) != 0 || !nameIsFile(dir.get(), tmpName.constData(), out.get())))
                out.reset();
        }
        if (out.get() < 0)
            return fail(error, EEXIST);
    }
    struct TempGuard {
        int dir;
        const QByteArray &name;
        bool armed = true;
        ~TempGuard() {
            if (armed && !name.isEmpty())
                ::unlinkat(dir, name.constData(), 0);
        }
    } guard{dir.get(), tmpName};

    if (const int e = copyData(in.get(), out.get(), progress, qint64(st.st_size)))
        return e == ECANCELED ? failCancelled(error) : fail(error, e);
    // Not the owner's to give away: the file becomes the mover's, as with mv.
    attributeCall(0, ::fchown(out.get(), st.st_uid, st.st_gid));
    int late = attributeCall(1, ::fchmod(out.get(), st.st_mode & 07777));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (const int e = attributeCall(2, ::futimens(out.get(), times)); e && !late)
        late = e;
    if (::fsync(out.get()) != 0 && !late)
        late = errno;
    StepSeam::Reach("copied", dst);
    // The last moment a stop is heeded: once published, the move goes to its end.
    if (!late && stopped(progress))
        late = ECANCELED;
    // A whole copy whose source went meanwhile is all that is left of the document:
    // it is published whatever failed since, never thrown away.
    if (late) {
        struct stat now;
        const bool gone = ::lstat(src.constData(), &now) == 0 ? !sameFile(now, st) : errno == ENOENT;
        if (!gone)
            return late == ECANCELED ? failCancelled(error) : fail(error, late);
    }

    // Publish without replacing.
    int e = 0;
    if (tmpName.isEmpty()) {
        char proc[64];
        std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", out.get());
        if (::linkat(AT_FDCWD, proc, dir.get(), name.constData(), AT_SYMLINK_FOLLOW) != 0) {
            e = errno;
            if (e == ENOENT &&
                ::linkat(out.get(), "", dir.get(), name.constData(), AT_EMPTY_PATH) == 0)
                e = 0;
        }
    } else if (::renameat2(dir.get(), tmpName.constData(), dir.get(), name.constData(),
                           RENAME_NOREPLACE) == 0) {
        guard.armed = false;
    } else {
        e = errno;
        if (e == EINVAL || e == ENOSYS) {
            if (::linkat(dir.get(), tmpName.constData(), dir.get(), name.constData(), 0) == 0) {
                e = 0;  // the guard removes the temporary name
            } else if (noHardLinks(errno)) {
                e = claimAndRename(dir.get(), tmpName.constData(), dir.get(), name.constData());
                guard.armed = e != 0;
            } else {
                e = errno;
            }
        }
    }
    if (e != 0)
        return fail(error, e);
    out.reset();
    if (::fsync(dir.get()) != 0 && errno != EINVAL) {
        e = errno;
        ::unlinkat(dir.get(), name.constData(), 0);
        return fail(error, e);
    }
    StepSeam::Reach("published", dst);

    const Removed r = removeChecked(src, st);
    switch (r.how) {
    case Removal::Removed:
    case Removal::Gone:  // the source vanished meanwhile: the copy is all there is now, so it stays
        return true;
    case Removal::Replaced:
        return failReplaced(error, r.kept.isEmpty() ? src : r.kept);
    case Removal::Failed:
        // Two copies would look like a move that half happened: the copy goes again,
        // unless the source could not be put back under its name.
        if (r.kept.isEmpty()) {
            ::unlinkat(dir.get(), name.constData(), 0);
            ::fsync(dir.get());
        }
        return fail(error, r.err, MoveFailure::Step::RemoveSource);
    }
    return true;
}

}  // namespace

namespace FileMove {

void SetUnnamedTemporaries(bool allowed) { g_unnamedTemporaries = allowed; }

int RemoveStaleTemporaries(const QByteArray &folder) {
    Fd dir(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return dir.get() < 0 ? 0 : removeStale(dir.get());
}

namespace {

bool moveOnce(const QByteArray &source, const QByteArray &target, const Report &error, Way way,
              const Progress *progress) {
    const char *src = source.constData();
    const char *dst = target.constData();
    if (way == Way::Copy || way == Way::CopyNamed)
        return copyAcross(source, target, error, progress, way == Way::Copy && g_unnamedTemporaries);
    if (way == Way::Auto) {
        if (::renameat2(AT_FDCWD, src, AT_FDCWD, dst, RENAME_NOREPLACE) == 0)
            return true;
        const int e = errno;
        if (e == EXDEV)
            return copyAcross(source, target, error, progress);
        if (e != EINVAL && e != ENOSYS && e != EOPNOTSUPP)
            return fail(error, e);
    }
    QByteArray replaced;
    const int e = linkThenUnlink(source, target, &replaced);
    if (e == 0)
        return replaced.isEmpty() || failReplaced(error, replaced);
    if (e == EXDEV)
        return copyAcross(source, target, error, progress);
    return fail(error, e);
}

// Whether the target is a plain file with the source's very bytes (or the same file
// under a second name); sa is then the source that was compared.
bool identical(const QByteArray &source, const QByteArray &target, struct stat &sa) {
    Fd a(::open(source.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    Fd b(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat sb;
    if (a.get() < 0 || b.get() < 0 || ::fstat(a.get(), &sa) != 0 || ::fstat(b.get(), &sb) != 0 ||
        !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) || sa.st_size != sb.st_size)
        return false;
    if (sameFile(sa, sb))
        return true;
    static thread_local char bufA[128 * 1024], bufB[128 * 1024];
    for (;;) {
        const ssize_t n = ::read(a.get(), bufA, sizeof bufA);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n == 0 && ::read(b.get(), bufB, 1) == 0;
        for (ssize_t got = 0; got < n;) {
            const ssize_t m = ::read(b.get(), bufB + got, size_t(n - got));
            if (m < 0 && errno == EINTR)
                continue;
            if (m <= 0)
                return false;
            got += m;
        }
        if (std::memcmp(bufA, bufB, size_t(n)) != 0)
            return false;
    }
}

}  // namespace

bool MoveNative(const QByteArray &source, const QByteArray &target, QString *errorText, Way way,
                MoveFailure *failure, Existing existing, const Progress *progress) {
    const Report error{errorText, failure};
    if (source.isEmpty() || target.isEmpty())
        return fail(error, ENOENT);
    StepSeam::Reach("move", source);
    if (stopped(progress))
        return failCancelled(error);
    if (existing == Existing::Refuse)
        return moveOnce(source, target, error, way, progress);
    MoveFailure first;
    QString firstText;
    if (moveOnce(source, target, Report{&firstText, &first}, way, progress))
        return true;
    // A move cut short after its copy was published: the copy is whole, so only the
    // source is left to go.
    if (first.code == EEXIST && first.step == MoveFailure::Step::Move) {
        MoveFailure second;
        QString secondText;
        if (RemoveIdenticalSource(source, target, &secondText, &second))
            return true;
        if (second.step != MoveFailure::Step::Move || second.code != EEXIST) {
            if (errorText)
                *errorText = secondText;
            if (failure)
                *failure = second;
            return false;
        }
    }
    if (errorText)
        *errorText = firstText;
    if (failure)
        *failure = first;
    return false;
}

bool RemoveIdenticalSource(const QByteArray &source, const QByteArray &copy, QString *errorText,
                           MoveFailure *failure) {
    const Report error{errorText, failure};
    struct stat st;
    if (!identical(source, copy, st))
        return fail(error, EEXIST);
    const Removed r = removeChecked(source, st);
    switch (r.how) {
    case Removal::Removed:
    case Removal::Gone:
        return true;
    case Removal::Replaced:
        return failReplaced(error, r.kept.isEmpty() ? source : r.kept);
    case Removal::Failed:
        break;
    }
    return fail(error, r.err);
}

void FailCopyAttributeCall(const QByteArray &call, int err) {
    int which = -1;
    for (int i = 0; i < int(std::size(kAttributeCalls)); ++i)
        if (call == kAttributeCalls[i] && err != 0)
            which = i;
    g_failingError = err;
    g_failingCall = which;
}

}  // namespace FileMove

QString MoveFailureWords(const MoveFailure &failure) {
    switch (failure.step) {
    case MoveFailure::Step::NotAFile:
        return FileMoveTexts::tr("это не обычный файл");
    case MoveFailure::Step::RemoveSource:
        return FileMoveTexts::tr("копию сделать удалось, но исходный файл нельзя удалить (%1); "
                                 "копия убрана, файл остался на месте")
            .arg(SystemReason(failure.code));
    case MoveFailure::Step::Cancelled:
        return FileMoveTexts::tr("перенос отменён");
    case MoveFailure::Step::SourceReplaced:
        return FileMoveTexts::tr("исходный файл был подменён во время переноса: пока шло копирование, "
                                 "на его место встал другой файл. Документ перенесён, а другой файл "
                                 "оставлен на месте; ничего не удалено");
    case MoveFailure::Step::Move:
        break;
    }
    return SystemReason(failure.code);
}

QString MoveFailureReason(const MoveFailure &failure) { return ReasonLine(MoveFailureWords(failure)); }
