// Removes a document's side files, whatever the letter case of their suffixes.
#include "fileops/SideFiles.h"

#include "platform/DirEntries.h"
#include "platform/SideFileNames.h"

#include <algorithm>
#include <cstring>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

bool RemoveSideFilesNative(const QByteArray &path) {
    const int slash = path.lastIndexOf('/');
    const QByteArray dirPath = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
    const QByteArray base = path.mid(slash + 1);
    if (base.isEmpty())
        return false;

    DIR *dir = ::opendir(dirPath.constData());
    if (!dir)
        return errno == ENOENT;  // no folder, so no side files
    const int dfd = ::dirfd(dir);

    // Side files were made on a file system that ignores letter case, so their suffix
    // may come in any case: one pass over the folder finds every spelling. A link is
    // removed itself, whatever it points to.
    using DirEntries::EntryKind;
    std::vector<QByteArray> found[SideFileNames::kCount];
    DirEntries::ForEach(dir, DirEntries::Links::AsEntries, DirEntries::Hidden::Keep, [&](const DirEntries::Entry &e) {
        const char *name = e.Name();
        const size_t len = std::strlen(name);
        if (len <= size_t(base.size()) || std::memcmp(name, base.constData(), size_t(base.size())) != 0)
            return;
        const char *rest = name + base.size();
        for (int i = 0; i < SideFileNames::kCount; ++i) {
            if (::strcasecmp(rest, SideFileNames::kSuffixes[i]) == 0) {
                const EntryKind kind = e.Kind();
                if (kind != EntryKind::Folder && kind != EntryKind::Gone)
                    found[i].emplace_back(name);
            }
        }
    });

    bool result = true;
    for (auto &names : found) {
        std::sort(names.begin(), names.end());
        for (const QByteArray &name : names) {
            if (::unlinkat(dfd, name.constData(), 0) != 0 && errno != ENOENT)
                result = false;
        }
    }
    ::closedir(dir);
    return result;
}
