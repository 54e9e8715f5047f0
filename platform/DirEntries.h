#pragma once
// One pass over a folder's entries, the kind of each asked of the system only where the
// folder listing does not tell and only for the entries whose kind is wanted.
#include <dirent.h>
#include <sys/stat.h>

namespace DirEntries {

enum class EntryKind {
    Folder,
    File,   // a regular file
    Other,  // a device, a pipe, a socket; with Links::AsEntries also a symbolic link
    Gone,   // could not be examined: a broken link, or removed meanwhile
};

// Whether a symbolic link is what it points to (Follow) or an entry of its own (AsEntries).
enum class Links { Follow, AsEntries };

// Whether names beginning with "." (hidden entries) are passed over; "." and ".." always are.
enum class Hidden { Skip, Keep };

// One entry of an open folder, valid during the call it is given to.
class Entry {
public:
    Entry(int dirFd, const dirent &entry, Links links) : m_dirFd(dirFd), m_entry(entry), m_links(links) {}
    const char *Name() const { return m_entry.d_name; }
    // The listing's inode number.
    ino_t Inode() const { return m_entry.d_ino; }
    // What it is; the system is asked at most once, and only when the listing does not say.
    EntryKind Kind() const;
    // What the system said about it, when Kind() had to ask; else null.
    const struct stat *Examined() const { return m_examined ? &m_stat : nullptr; }

private:
    int m_dirFd;
    const dirent &m_entry;
    Links m_links;
    mutable bool m_known = false;
    mutable bool m_examined = false;
    mutable EntryKind m_kind = EntryKind::Gone;
    mutable struct stat m_stat;  // filled only when the system is asked
};

// Calls f(const Entry &) for every entry of the open folder d, in the order the system
// lists them. The folder stays open.
template <typename F>
void ForEach(DIR *d, Links links, Hidden hidden, F &&f) {
    const int fd = ::dirfd(d);
    while (const dirent *e = ::readdir(d)) {
        const char *n = e->d_name;
        if (n[0] == '.' && (hidden == Hidden::Skip || n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        f(Entry(fd, *e, links));
    }
}

}  // namespace DirEntries
