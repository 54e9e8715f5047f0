// Marks on book folders made by a filing, and their removal once emptied.
#include "fileops/BookFolders.h"

#include <QSet>

#include <mutex>
#include <sys/xattr.h>
#include <unistd.h>

namespace {
const char kMark[] = "user.tomesifter.made-for-filing";

struct Notes {
    std::mutex lock;
    QSet<QByteArray> folders;
};
Notes &notes() {
    static Notes n;
    return n;
}

bool madeForFiling(const QByteArray &folder) {
    if (::getxattr(folder.constData(), kMark, nullptr, 0) >= 0)
        return true;
    std::lock_guard<std::mutex> guard(notes().lock);
    return notes().folders.contains(folder);
}
}  // namespace

void MarkMadeForFiling(const QList<QByteArray> &folders) {
    std::lock_guard<std::mutex> guard(notes().lock);
    for (const QByteArray &folder : folders) {
        ::setxattr(folder.constData(), kMark, "1", 1, 0);
        notes().folders.insert(folder);
    }
}

int RemoveUnusedFolders(const QList<QByteArray> &made) {
    int removed = 0;
    // rmdir takes only an empty folder: one that holds anything stays, and so do the
    // folders above it.
    for (auto it = made.crbegin(); it != made.crend() && ::rmdir(it->constData()) == 0; ++it) {
        std::lock_guard<std::mutex> guard(notes().lock);
        notes().folders.remove(*it);
        ++removed;
    }
    return removed;
}

int RemoveEmptiedBookFolders(const QByteArray &filedPath) {
    int removed = 0;
    QByteArray folder = filedPath.left(filedPath.lastIndexOf('/'));
    // rmdir takes only an empty folder: anything put there since stays, and so does it.
    while (!folder.isEmpty() && madeForFiling(folder) && ::rmdir(folder.constData()) == 0) {
        {
            std::lock_guard<std::mutex> guard(notes().lock);
            notes().folders.remove(folder);
        }
        ++removed;
        folder = folder.left(folder.lastIndexOf('/'));
    }
    return removed;
}
