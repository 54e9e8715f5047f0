// The start-up sweep of stale move temporaries.
#include "fileops/Leftovers.h"

#include "platform/FileMove.h"
#include "platform/Job.h"

#include <atomic>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The sweep still running, if any; one left at the program's end is cut short.
std::unique_ptr<Job> &sweep() {
    static std::unique_ptr<Job> running;
    return running;
}

// The folder and every folder below it that is not hidden, links not followed.
void sweepTree(const QByteArray &folder, const std::atomic<bool> &stop, int depth = 0) {
    if (stop || depth > 64)
        return;
    FileMove::RemoveStaleTemporaries(folder);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR *d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return;
    }
    QList<QByteArray> subfolders;
    while (const dirent *e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir)
            subfolders << folder + '/' + e->d_name;
    }
    ::closedir(d);
    for (const QByteArray &sub : subfolders)
        sweepTree(sub, stop, depth + 1);
}

}  // namespace

void StartLeftoverSweep(const QByteArray &holdingFolder, const QList<QByteArray> &roots) {
    sweep().reset();
    if (!holdingFolder.isEmpty())
        FileMove::RemoveStaleTemporaries(holdingFolder);
    QList<QByteArray> folders;
    for (const QByteArray &root : roots)
        if (root.startsWith('/'))  // a folder, not the word ALL or a stray line
            folders << root;
    if (folders.isEmpty())
        return;
    sweep() = std::make_unique<Job>([folders](Job::Worker &worker) {
        for (const QByteArray &root : folders)
            sweepTree(root, worker.CancelFlag());
    });
}

void FinishLeftoverSweep() {
    if (std::unique_ptr<Job> &running = sweep()) {
        running->Wait();
        running.reset();
    }
}
