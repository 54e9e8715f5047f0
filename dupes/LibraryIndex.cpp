// The content index of one folder tree: the walk, the incremental refresh and the cache file.
#include "dupes/LibraryIndex.h"

#include "dupes/LibraryIndexFile.h"
#include "viewer/PackedInside.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <limits>
#include <fcntl.h>
#include <string>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

using namespace IndexFile;

namespace {

// Time steps of file systems go up to two seconds (FAT); the coarse kernel clock lags
// the real one by a tick.
constexpr qint64 kRacyNs = 2'000'000'000LL;

qint64 ns(const struct timespec &t) { return qint64(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; }

}  // namespace

// Links are followed, so the stamp is that of the file a link leads to. On failure, or for
// anything but a regular file, the stamp is left untouched.
bool StampOf(const QByteArray &path, FileStamp *stamp) {
    struct stat st;
    if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp->size = st.st_size;
    stamp->mtimeNs = ns(st.st_mtim);
    stamp->ino = st.st_ino;
    stamp->dev = st.st_dev;
    return true;
}

qint64 NowNs() {
    struct timespec t;
    clock_gettime(CLOCK_REALTIME, &t);
    return ns(t);
}

// A time counts as settled when the reading came at least two seconds after it; a later change
// could otherwise carry the same time and go unseen. Changed at 10 s and read at 11.5 s is not
// settled, read at 12 s is. The first test keeps the sum from overflowing.
bool SettledBefore(qint64 mtimeNs, qint64 readAtNs) {
    return mtimeNs <= std::numeric_limits<qint64>::max() - kRacyNs && mtimeNs + kRacyNs <= readAtNs;
}

// The records refer to each other by position in these arrays, so nothing is erased singly: a file
// that is gone keeps its record with size -1, and a file added by the program has kAdded as its
// folder. A walk writes the arrays anew and leaves out what is no longer referred to.
struct LibraryIndex::Data {
    QByteArray root;
    std::vector<FolderRec> folders;  // [0] is the root; a folder's children lie together
    std::vector<FileRec> files;      // a folder's files lie together
    // A slot belongs to one file's contents or to the document inside one archive, and is never
    // shared, because putHash() overwrites it in place. A reference of -1 means no hash.
    std::vector<HashRec> hashes;
    std::vector<PackedRec> packed;
    // Names lie end to end without a closing NUL, so each must be read with its length.
    std::string names;
    qint64 refreshedAt = 0;
    // Set when the records differ from what was last loaded or saved; a successful Save() clears
    // it.
    bool changed = false;
    bool rootMissing = true;
    // Every archive among the files has been listed since the files last changed.
    bool archivesListed = false;

    // Pairs of size and file position, made on demand by FilesOfSize(). That method is const but
    // writes these three fields, so two threads must not ask the same index at once.
    mutable std::vector<std::pair<qint64, quint32>> bySize;
    mutable bool bySizeStale = true;
    mutable bool askedSinceChange = false;
    void sizesChanged() {
        bySizeStale = true;
        askedSinceChange = false;
    }

    QByteArray name(quint32 off, quint32 len) const { return QByteArray(names.data() + off, int(len)); }
    const char *namePtr(quint32 off) const { return names.data() + off; }
    // Appending may move the whole pool, so a pointer got from namePtr() of the same index does
    // not outlive this call; offsets do.
    quint32 addName(const char *s, size_t len) {
        const auto off = quint32(names.size());
        names.append(s, len);
        return off;
    }
    // Climbs from the folder to the root, then joins the names in reverse. For a root "/lib" and a
    // folder b inside a, the chain is b, a and the result "/lib/a/b"; folder 0 gives the root
    // alone.
    QByteArray folderPath(quint32 f) const {
        std::vector<quint32> chain;
        for (quint32 i = f; i != 0 && i != kNone; i = folders[i].parent)
            chain.push_back(i);
        QByteArray p = root;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            p += '/' + name(folders[*it].nameOff, folders[*it].nameLen);
        return p;
    }
    // Records a hash in a file's slot (or its archive's document's), in the slot's record.
    void putHash(qint32 &slot, const ContentHash &hash, qint64 hashedAtNs) {
        // The slot is a field of a file or archive record, not of the hashes array, so the
        // reference stays good when that array grows.
        if (slot < 0) {
            slot = qint32(hashes.size());
            hashes.push_back(HashRec{hash, hashedAtNs});
        } else {
            hashes[size_t(slot)] = HashRec{hash, hashedAtNs};
        }
        changed = true;
    }
    // The root path is kept, so the emptied index still stands for the same tree.
    void clear() {
        folders.clear();
        files.clear();
        hashes.clear();
        packed.clear();
        names.clear();
        refreshedAt = 0;
        rootMissing = true;
        sizesChanged();
    }
};

namespace {

// Builds a new index from the disk and the old one, folder by folder.
class Walk {
public:
    struct Child {
        std::string name;
        qint64 mtime;
        // Position of the same folder in the old index, or kNone when it was not there and must be
        // listed from nothing.
        quint32 old;
    };

    // added: the old index's files added by the program, by path below the root.
    Walk(const LibraryIndex::Data &old, LibraryIndex::Data &out, const std::atomic_bool *cancel,
         const QHash<QByteArray, quint32> &added, const QByteArray &root)
        : m_old(old), m_out(out), m_cancel(cancel), m_added(added), m_rootLen(size_t(root.size())) {
        m_path.assign(root.constData(), size_t(root.size()));
    }

    // Lists the folder at m_path (or takes it from the old index when unchanged) into
    // the record ni, and walks below it.
    void visit(quint32 ni, quint32 oi, qint64 mtime, int depth) {
        if (cancelled())
            return;
        descend(ni, list(ni, oi, mtime), depth);
    }
    // Once the flag has been seen set, the answer stays true for this walk, so the callers further
    // up also stop. The flag guards no other data, hence the relaxed load.
    bool cancelled() {
        if (m_cancel && m_cancel->load(std::memory_order_relaxed))
            m_cancelled = true;
        return m_cancelled;
    }
    // The file system's root is kept as an empty path, so that "/" + name joins.
    const char *cpath() const { return m_path.empty() ? "/" : m_path.c_str(); }
    std::string m_path;  // the folder being walked

    // The folder's files and the records of its folders, not yet walked.
    std::vector<Child> list(quint32 ni, quint32 oi, qint64 mtime) {
        // The files are appended here in one go, before any folder below is walked; that keeps a
        // folder's files together, as firstFile and fileCount require. The folders found are
        // handed back for descend() to record.
        std::vector<Child> children;
        FolderRec *nf = &m_out.folders[ni];
        nf->mtimeNs = mtime;
        nf->firstFile = quint32(m_out.files.size());
        const FolderRec *of = oi != kNone ? &m_old.folders[oi] : nullptr;
        // A folder's time changes when entries are added, removed or renamed, not when a file is
        // rewritten in place. Copied file stamps may therefore be out of date, which is why
        // HashOf() asks for the file's present stamp.
        if (of && of->mtimeNs == mtime && SettledBefore(of->mtimeNs, of->listedAtNs)) {
            // Unchanged: its files as they were; its folders looked at, not listed.
            nf->listedAtNs = of->listedAtNs;
            for (quint32 k = of->firstFile; k < of->firstFile + of->fileCount; ++k) {
                const FileRec &o = m_old.files[k];
                // Files marked as gone are left behind here, which is how their records finally
                // disappear.
                if (o.size < 0)
                    continue;
                FileRec f = o;
                f.folder = ni;
                f.nameOff = m_out.addName(m_old.namePtr(o.nameOff), o.nameLen);
                // Must come before the push: the archive record takes the present length of the
                // files array as the position of its file.
                copyHash(f, o);
                m_out.files.push_back(f);
            }
            const size_t base = m_path.size();
            for (quint32 c = of->firstChild; c < of->firstChild + of->childCount; ++c) {
                const FolderRec &oc = m_old.folders[c];
                m_path.push_back('/');
                m_path.append(m_old.namePtr(oc.nameOff), oc.nameLen);
                struct stat st;
                // The parent's time says nothing about changes deeper down, so each known folder
                // is looked at for its own time. One that has vanished or become a link is dropped
                // with all below it.
                if (::lstat(m_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
                    children.push_back(Child{std::string(m_old.namePtr(oc.nameOff), oc.nameLen), ns(st.st_mtim), c});
                m_path.resize(base);
            }
        } else {
            // Taken before the reading starts, so that an entry made while the folder is being
            // read leaves a folder time that is not settled, and the next refresh lists it again.
            nf->listedAtNs = NowNs();
            QHash<QByteArray, quint32> oldByName, oldChildren;
            if (of) {
                // The keys point straight into the old index's names without a copy; this holds
                // because the old index is not altered during the walk.
                for (quint32 k = of->firstFile; k < of->firstFile + of->fileCount; ++k)
                    if (m_old.files[k].size >= 0)
                        oldByName.insert(QByteArray::fromRawData(m_old.namePtr(m_old.files[k].nameOff),
                                                                 int(m_old.files[k].nameLen)), k);
                // A folder that must be listed again still passes its known subfolders on by name,
                // so unchanged trees below it need no listing.
                for (quint32 c = of->firstChild; c < of->firstChild + of->childCount; ++c)
                    oldChildren.insert(m_old.name(m_old.folders[c].nameOff, m_old.folders[c].nameLen), c);
            }
            // The path below the root is needed only to look up files the program added, so it is
            // not built when there are none.
            const QByteArray rel = m_added.isEmpty() ? QByteArray() : relative();
            // The root may be a link to a folder; below it, a link put in place meanwhile is not followed.
            const int fd = ::open(cpath(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (m_path.size() > m_rootLen ? O_NOFOLLOW : 0));
            DIR *dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
            // Once fdopendir() succeeds the stream owns the descriptor and closedir() closes it;
            // only after a failure must it be closed by hand. A folder that cannot be opened ends
            // up with no files and no folders.
            if (!dir && fd >= 0)
                ::close(fd);
            while (dir) {
                const struct dirent *e = ::readdir(dir);
                if (!e)
                    break;
                const char *n = e->d_name;
                // Only "." and ".." are passed over; other names beginning with a dot are indexed
                // like the rest.
                if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                    continue;
                const size_t len = std::strlen(n);
                struct stat st;
                switch (e->d_type) {
                case DT_REG:
                    // The type is checked again from the stamp, as the entry may have been
                    // replaced since readdir() named it.
                    if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
                        addFile(ni, n, len, st, oldFile(oldByName, rel, n, len));
                    break;
                case DT_DIR:
                    if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode)) {
                        auto it = oldChildren.constFind(QByteArray::fromRawData(n, int(len)));
                        children.push_back(Child{std::string(n, len), ns(st.st_mtim),
                                                 it == oldChildren.constEnd() ? kNone : it.value()});
                    }
                    break;
                case DT_LNK:
                case DT_UNKNOWN: {
                    // A link counts when it leads to a file; folders behind links are not walked.
                    bool link = e->d_type == DT_LNK;
                    if (!link) {
                        // Some file systems do not tell the type of an entry, so it is asked for
                        // without following links; for a plain file or folder this stamp is then
                        // used as it is.
                        if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) != 0)
                            break;
                        link = S_ISLNK(st.st_mode);
                    }
                    // From here on the stamp is that of the link's target. A link that leads
                    // nowhere fails and is skipped.
                    if (link && ::fstatat(fd, n, &st, 0) != 0)
                        break;
                    if (S_ISREG(st.st_mode)) {
                        addFile(ni, n, len, st, oldFile(oldByName, rel, n, len));
                    } else if (!link && S_ISDIR(st.st_mode)) {
                        auto it = oldChildren.constFind(QByteArray::fromRawData(n, int(len)));
                        children.push_back(Child{std::string(n, len), ns(st.st_mtim),
                                                 it == oldChildren.constEnd() ? kNone : it.value()});
                    }
                    break;
                }
                default:
                    break;  // devices, pipes, sockets: no documents
                }
            }
            if (dir)
                ::closedir(dir);
        }
        nf = &m_out.folders[ni];
        // Counted from the growth of the array, so nothing else may append files to this output
        // between the start of the listing and here.
        nf->fileCount = quint32(m_out.files.size()) - nf->firstFile;
        return children;
    }

    // Records the folders under ni and walks each.
    void descend(quint32 ni, std::vector<Child> children, int depth) {
        FolderRec *nf = &m_out.folders[ni];
        // Files of a folder at the greatest depth are kept, its subfolders are not. wellFormed()
        // holds a loaded index to the same limit.
        if (depth >= kMaxDepth)
            children.clear();
        nf->firstChild = quint32(m_out.folders.size());
        nf->childCount = quint32(children.size());
        // All the children are recorded before the first is walked, so that they lie together.
        // With folders a and b under the root they become records 1 and 2, and whatever a holds
        // starts at 3.
        for (const Child &c : children)
            m_out.folders.push_back(FolderRec{ni, m_out.addName(c.name.data(), c.name.size()), quint32(c.name.size()),
                                              0, 0, 0, 0, 0, 0, 0});
        // Read again by position, because the pushes above may have moved the array and left nf
        // pointing at freed memory.
        const quint32 first = m_out.folders[ni].firstChild;
        const size_t base = m_path.size();
        for (size_t k = 0; k < children.size(); ++k) {
            m_path.push_back('/');
            m_path.append(children[k].name);
            visit(first + quint32(k), children[k].old, children[k].mtime, depth + 1);
            // One path buffer serves the whole walk; it is cut back to this folder before the next
            // child's name is joined.
            m_path.resize(base);
            if (m_cancelled)
                return;
        }
    }

private:
    // Each copy gets a slot of its own in the new index, so hashes no record refers to are left
    // behind and none comes to be shared.
    qint32 copiedHash(qint32 from) {
        if (from < 0)
            return -1;
        m_out.hashes.push_back(m_old.hashes[size_t(from)]);
        return qint32(m_out.hashes.size() - 1);
    }
    // The file's hash, and what its archive holds, for the record about to be appended.
    void copyHash(FileRec &to, const FileRec &from) {
        // The target must be the very next record pushed to the files array, as the archive record
        // is given that position.
        to.hash = copiedHash(from.hash);
        to.packed = -1;
        if (from.packed >= 0) {
            PackedRec p = m_old.packed[size_t(from.packed)];
            p.innerHash = copiedHash(p.innerHash);
            p.file = quint32(m_out.files.size());
            to.packed = qint32(m_out.packed.size());
            m_out.packed.push_back(p);
        }
    }

    void addFile(quint32 folder, const char *name, size_t len, const struct stat &st, const FileRec *old) {
        FileRec f{st.st_size, ns(st.st_mtim), st.st_ino, folder, m_out.addName(name, len), quint32(len), -1, -1, 0};
        // The name alone proves nothing: a file rewritten or replaced since then differs in size,
        // time or inode and starts without a hash or an archive listing.
        if (old && old->size == f.size && old->mtimeNs == f.mtimeNs && old->ino == f.ino)
            copyHash(f, *old);
        m_out.files.push_back(f);
    }

    // The old record of a file of the folder being listed, by name.
    const FileRec *oldFile(const QHash<QByteArray, quint32> &byName, const QByteArray &relFolder,
                           const char *name, size_t len) {
        // A file the program moved in since the listing is the newer record.
        if (!m_added.isEmpty()) {
            // Added files are keyed by their whole path below the root, so the folder is joined on
            // again: "a/b" and "x.pdf" give "a/b/x.pdf", while a file right in the root has its
            // bare name.
            QByteArray rel = relFolder;
            if (!rel.isEmpty())
                rel += '/';
            rel.append(name, int(len));
            auto it = m_added.constFind(rel);
            if (it != m_added.constEnd())
                return &m_old.files[it.value()];
        }
        if (!byName.isEmpty()) {
            auto it = byName.constFind(QByteArray::fromRawData(name, int(len)));
            if (it != byName.constEnd())
                return &m_old.files[it.value()];
        }
        return nullptr;
    }

    QByteArray relative() const {
        // Cuts the root and the slash after it: with the root "/lib", "/lib/a/b" gives "a/b" and
        // the root itself gives an empty path.
        return m_path.size() > m_rootLen ? QByteArray(m_path.data() + m_rootLen + 1, int(m_path.size() - m_rootLen - 1))
                                         : QByteArray();
    }

    // Only read, so several walks may share it; each walk must have an output of its own.
    const LibraryIndex::Data &m_old;
    LibraryIndex::Data &m_out;
    const std::atomic_bool *m_cancel;
    bool m_cancelled = false;
    const QHash<QByteArray, quint32> &m_added;
    size_t m_rootLen;
};

}  // namespace

LibraryIndex::LibraryIndex(const QByteArray &root) : d(std::make_unique<Data>()) { d->root = root; }
LibraryIndex::~LibraryIndex() = default;

const QByteArray &LibraryIndex::Root() const { return d->root; }

bool LibraryIndex::Covers(const QByteArray &path) const {
    // The slash is tested so that "/lib" does not cover "/library/x". The root itself is not
    // covered either.
    return path.size() > d->root.size() && path.startsWith(d->root) && path[d->root.size()] == '/';
}

namespace {

// Appends a tree walked on its own (its folder 0 being the folder `slot` of out) to out.
void mergePart(LibraryIndex::Data &out, LibraryIndex::Data &part, quint32 slot) {
    // All the lengths are taken before anything is appended, as they are the distances by which
    // the part's references shift.
    const quint32 folderBase = quint32(out.folders.size()), fileBase = quint32(out.files.size()),
                  nameBase = quint32(out.names.size()), hashBase = quint32(out.hashes.size()),
                  packedBase = quint32(out.packed.size());
    // The part's folder 0 goes into the waiting slot and adds no record, so the others move up one
    // less. With 5 folders in out and slot 2, the part's folders 0, 1 and 2 become 2, 5 and 6.
    auto at = [&](quint32 j) { return j == 0 ? slot : folderBase + j - 1; };
    for (quint32 j = 0; j < quint32(part.folders.size()); ++j) {
        FolderRec r = part.folders[j];
        r.firstFile += fileBase;
        if (r.childCount)
            r.firstChild = at(r.firstChild);
        if (j == 0) {
            // The part knows no name or parent for its own top folder, so those are kept from the
            // slot before its record is overwritten.
            r.parent = out.folders[slot].parent;
            r.nameOff = out.folders[slot].nameOff;
            r.nameLen = out.folders[slot].nameLen;
            out.folders[slot] = r;
        } else {
            r.parent = at(r.parent);
            r.nameOff += nameBase;
            out.folders.push_back(r);
        }
    }
    for (FileRec f : part.files) {
        f.folder = at(f.folder);
        f.nameOff += nameBase;
        if (f.hash >= 0)
            f.hash += qint32(hashBase);
        if (f.packed >= 0)
            f.packed += qint32(packedBase);
        out.files.push_back(f);
    }
    for (PackedRec p : part.packed) {
        p.file += fileBase;
        if (p.innerHash >= 0)
            p.innerHash += qint32(hashBase);
        out.packed.push_back(p);
    }
    out.names += part.names;
    out.hashes.insert(out.hashes.end(), part.hashes.begin(), part.hashes.end());
}

}  // namespace

namespace {

// Whether every folder of the index still has the time it was listed at (and that
// time is settled): then nothing needs listing, and nothing is copied.
bool unchangedOnDisk(const LibraryIndex::Data &d, const std::atomic_bool *cancel) {
    // An index never filled, or one whose root was missing, has no listing to compare with and
    // needs a walk.
    if (d.folders.empty() || d.rootMissing)
        return false;
    std::string path(d.root.constData(), size_t(d.root.size()));
    bool same = true;
    auto look = [&](auto &&self, quint32 f) -> void {
        const FolderRec &r = d.folders[f];
        struct stat st;
        const char *p = path.empty() ? "/" : path.c_str();
        // The root may be a link and is followed, the folders below are not, just as in the walk.
        // A cancel counts as a change here, which sends Refresh() on to the walk, where the flag
        // is tested again.
        if ((f == 0 ? ::stat(p, &st) : ::lstat(p, &st)) != 0 || !S_ISDIR(st.st_mode) ||
            ns(st.st_mtim) != r.mtimeNs || !SettledBefore(r.mtimeNs, r.listedAtNs) ||
            (cancel && cancel->load(std::memory_order_relaxed))) {
            same = false;
            return;
        }
        const size_t base = path.size();
        for (quint32 c = r.firstChild; same && c < r.firstChild + r.childCount; ++c) {
            path.push_back('/');
            path.append(d.namePtr(d.folders[c].nameOff), d.folders[c].nameLen);
            self(self, c);
            path.resize(base);
        }
    };
    look(look, 0);
    return same;
}

}  // namespace

bool LibraryIndex::Refresh(const std::atomic_bool *cancel) {
    // The start, not the end, is what refreshedAt records: changes made during the walk may have
    // been missed.
    const qint64 started = NowNs();
    if (unchangedOnDisk(*d, cancel)) {
        d->refreshedAt = started;
        return true;
    }
    // The new index is built aside while the old one is only read, so a cancelled refresh returns
    // false and leaves the old index as it was.
    Data out;
    out.root = d->root;
    out.folders.reserve(d->folders.size() + 16);
    out.files.reserve(d->files.size() + 64);
    out.names.reserve(d->names.size() + 1024);
    out.hashes.reserve(d->hashes.size());
    out.packed.reserve(d->packed.size());
    // Maps the path below the root to the file's position, which lets the walk carry over the hash
    // of a file the program moved in, although its folder's old listing does not have it.
    QHash<QByteArray, quint32> added;
    for (quint32 i = 0; i < quint32(d->files.size()); ++i) {
        const FileRec &f = d->files[i];
        if (f.folder == kAdded && f.size >= 0)
            added.insert(d->name(f.nameOff, f.nameLen), i);
    }
    out.folders.push_back(FolderRec{kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    Walk top(*d, out, cancel, added, out.root);
    struct stat st;
    // A missing root is not a failure: the index becomes a lone root record without files, and
    // true is returned.
    out.rootMissing = ::stat(top.cpath(), &st) != 0 || !S_ISDIR(st.st_mode);
    if (!out.rootMissing) {
        // After a missing root the old root record holds no listing, so it must not be passed on
        // as one to compare with.
        const bool hadRoot = !d->folders.empty() && !d->rootMissing;
        std::vector<Walk::Child> children = top.list(0, hadRoot ? 0 : kNone, ns(st.st_mtim));
        // The processor count may be reported as 0, which is taken as 1. This thread is one of the
        // four at most.
        const unsigned threads = std::min<unsigned>(4, std::max(1u, std::thread::hardware_concurrency()));
        if (threads < 2 || children.size() < 2) {
            top.descend(0, std::move(children), 0);
            if (top.cancelled())
                return false;
        } else {
            // The root's folders are shared out among a few threads, each walking whole
            // subtrees into a part of its own; the parts are joined in the root's order.
            out.folders[0].firstChild = quint32(out.folders.size());
            out.folders[0].childCount = quint32(children.size());
            for (const Walk::Child &c : children)
                out.folders.push_back(FolderRec{0, out.addName(c.name.data(), c.name.size()),
                                                quint32(c.name.size()), 0, 0, 0, 0, 0, 0, 0});
            // One part for each of the root's folders, and each part is written by one thread
            // alone; the old index and the added files are shared but only read, so no lock is
            // needed.
            std::vector<Data> parts(children.size());
            std::atomic<size_t> next{0};
            std::atomic_bool failed{false};
            auto work = [&] {
                // The counter gives out each folder once. A thread kept busy by a large tree takes
                // no more meanwhile, and the others go on with the rest.
                for (size_t k; (k = next.fetch_add(1)) < children.size();) {
                    Data &p = parts[k];
                    p.folders.push_back(FolderRec{kNone, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                    Walk w(*d, p, cancel, added, out.root);
                    // The path is extended after the walk was made with the bare root, so paths
                    // below the root still come out right.
                    w.m_path += '/' + children[k].name;
                    w.visit(0, children[k].old, children[k].mtime, 1);
                    if (w.cancelled())
                        failed = true;
                }
            };
            std::vector<std::thread> pool;
            for (unsigned t = 1; t < threads; ++t)
                pool.emplace_back(work);
            work();
            // All the threads are joined before the cancel is acted on, because they use locals of
            // this function.
            for (std::thread &t : pool)
                t.join();
            if (failed)
                return false;
            // Joined in the order of the root's folders, not in the order the threads finished, so
            // an unchanged tree gives the same order again and the comparison below can go by
            // position.
            for (size_t k = 0; k < parts.size(); ++k)
                mergePart(out, parts[k], out.folders[0].firstChild + quint32(k));
        }
    }
    // Unchanged when every folder kept its time and was not listed again.
    bool same = !d->folders.empty() && out.folders.size() == d->folders.size() &&
                out.files.size() == d->files.size() && out.rootMissing == d->rootMissing;
    for (size_t i = 0; same && i < out.folders.size(); ++i)
        same = out.folders[i].listedAtNs == d->folders[i].listedAtNs && out.folders[i].mtimeNs == d->folders[i].mtimeNs;
    out.refreshedAt = started;
    // Unsaved changes from before the walk still count. The new index starts with no size table
    // and with its archives not marked as listed, so both are worked out again after a walk.
    out.changed = d->changed || !same;
    *d = std::move(out);
    return true;
}

qint64 LibraryIndex::RefreshedAt() const { return d->refreshedAt; }
bool LibraryIndex::Changed() const { return d->changed; }
int LibraryIndex::FolderCount() const { return int(d->folders.size()); }

int LibraryIndex::FileCount() const {
    int n = 0;
    for (const FileRec &f : d->files)
        n += f.size >= 0;
    // Records of files that are gone stay in the array until a walk and are not counted.
    return n;
}

namespace {

// Counts and lengths a record can name (Qt's sizes and the hash's index are signed).
constexpr quint32 kMaxCount = 0x7FFFFFFFu;

// A name the walk could have read from a folder: not empty, no "/" or NUL, not . or ..
bool entryName(const char *s, quint32 len) {
    // A slash or ".." inside a stored name would let a joined path lead out of the tree.
    if (len == 0 || std::memchr(s, '/', len) || std::memchr(s, '\0', len))
        return false;
    return !(s[0] == '.' && (len == 1 || (len == 2 && s[1] == '.')));
}

// Whether the records of a cache file make the tree a walk writes: every reference
// inside its array; the root first, each other folder after its parent, among that
// parent's children and at most kMaxDepth below the root; each folder's children and
// files exactly the records that name it; each hash kept by one file (or by the
// document of one archive) at most, each archive record by the file it names. Only
// then can no walk over it read out of bounds, go round or descend without end.
bool wellFormed(const LibraryIndex::Data &in) {
    // Held in 64 bits, as are the sums below: an offset of 0xFFFFFFFF with a length of 2 would
    // wrap to 1 in 32 bits and pass for valid.
    const quint64 nNames = in.names.size(), nFiles = in.files.size(), nFolders = in.folders.size();
    if (nFolders == 0 || in.folders[0].parent != kNone)
        return false;
    std::vector<quint16> depth(nFolders, 0);
    for (quint32 i = 0; i < nFolders; ++i) {
        const FolderRec &r = in.folders[i];
        if (quint64(r.nameOff) + r.nameLen > nNames || quint64(r.firstFile) + r.fileCount > nFiles ||
            quint64(r.firstChild) + r.childCount > nFolders || (r.childCount && r.firstChild <= i))
            return false;
        if (i > 0) {
            // The parent must come earlier in the array, so its depth is already known here and no
            // chain of parents can form a ring.
            const quint32 p = r.parent;
            if (p >= i || i < in.folders[p].firstChild || i - in.folders[p].firstChild >= in.folders[p].childCount ||
                depth[p] >= kMaxDepth || !entryName(in.namePtr(r.nameOff), r.nameLen))
                return false;
            depth[i] = quint16(depth[p] + 1);
        }
        // The other direction of the same rule: a child range may not take in folders that name
        // another parent, or one folder would be walked twice.
        for (quint32 c = r.firstChild; c < r.firstChild + r.childCount; ++c)
            if (in.folders[c].parent != i)
                return false;
        for (quint32 k = r.firstFile; k < r.firstFile + r.fileCount; ++k)
            if (in.files[k].folder != i)
                return false;
    }
    std::vector<bool> hashTaken(in.hashes.size(), false);
    // Accepts -1 for no hash, otherwise a slot inside the array not yet taken. Were a slot shared,
    // a new hash written for one file would change the other's.
    auto takeHash = [&hashTaken](qint32 hash) {
        if (hash < -1 || (hash >= 0 && (quint64(hash) >= hashTaken.size() || hashTaken[size_t(hash)])))
            return false;
        if (hash >= 0)
            hashTaken[size_t(hash)] = true;
        return true;
    };
    std::vector<bool> packedTaken(in.packed.size(), false);
    for (quint32 k = 0; k < nFiles; ++k) {
        const FileRec &r = in.files[k];
        if (r.size < -1 || quint64(r.nameOff) + r.nameLen > nNames || !takeHash(r.hash) || r.packed < -1)
            return false;
        if (r.packed >= 0) {
            if (quint64(r.packed) >= packedTaken.size() || packedTaken[size_t(r.packed)])
                return false;
            packedTaken[size_t(r.packed)] = true;
            const PackedRec &p = in.packed[size_t(r.packed)];
            // The archive record must point back to the file that refers to it, since
            // ArchivesOfInnerSize() starts from the record and goes to the file.
            if (p.file != k || p.innerSize < -1 || !takeHash(p.innerHash))
                return false;
        }
        const char *name = in.namePtr(r.nameOff);
        // An added file carries its whole path below the root as its name, so slashes are allowed,
        // and it lies in no folder's range.
        if (r.folder == kAdded) {
            if (r.nameLen == 0 || std::memchr(name, '\0', r.nameLen))
                return false;
            continue;
        }
        if (r.folder >= nFolders || !entryName(name, r.nameLen))
            return false;
        const FolderRec &f = in.folders[r.folder];
        // Checked from the file's side too, so that no file claims a folder whose range leaves it
        // out.
        if (k < f.firstFile || k - f.firstFile >= f.fileCount)
            return false;
    }
    return true;
}

}  // namespace

bool LibraryIndex::Load(const QString &file) {
    // Emptied first, so a failed load leaves an index without records, which the next Refresh()
    // fills from the disk.
    d->clear();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    uLong crc = crc32_z(0, nullptr, 0);
    // Each part read straight into its array, the check sum made on the way.
    auto take = [fd, &crc](void *to, quint64 len) {
        char *p = static_cast<char *>(to);
        // A read may bring fewer bytes than asked for, so it is repeated until the part is full;
        // an interrupted call is tried again, and an early end of the file is a failure.
        for (quint64 done = 0; done < len;) {
            const ssize_t n = ::read(fd, p + done, size_t(std::min<quint64>(len - done, 1 << 30)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            done += quint64(n);
        }
        if (len)
            crc = crc32_z(crc, reinterpret_cast<const Bytef *>(p), size_t(len));
        return true;
    };
    Header h;
    Data in;
    in.root = d->root;
    QByteArray root;
    quint32 stored = 0;
    // The order matters: the header is looked at only after it was read whole. Its counts must add
    // up to exactly the size of the file before any array is sized by them, so a damaged header
    // cannot ask for more memory than the file accounts for.
    bool ok = ::fstat(fd, &st) == 0 && take(&h, sizeof h) &&
              std::memcmp(h.magic, kMagic, sizeof kMagic) == 0 && h.version == kVersion &&
              h.byteOrder == kByteOrder && h.folders > 0 && h.folders <= kMaxCount && h.files <= kMaxCount &&
              h.hashes <= kMaxCount && h.packed <= kMaxCount && h.namesLen <= kMaxCount && h.rootLen <= kMaxCount &&
              quint64(st.st_size) == sizeof h + quint64(h.rootLen) + quint64(h.folders) * sizeof(FolderRec) +
                                         quint64(h.files) * sizeof(FileRec) + quint64(h.hashes) * sizeof(HashRec) +
                                         quint64(h.packed) * sizeof(PackedRec) +
                                         h.namesLen + sizeof stored;
    if (ok) {
        root.resize(qsizetype(h.rootLen));
        in.folders.resize(h.folders);
        in.files.resize(h.files);
        in.hashes.resize(h.hashes);
        in.packed.resize(h.packed);
        in.names.resize(h.namesLen);
        // Read in the order Save() writes the pieces. The root is compared before the large arrays
        // are read, and a file made for another folder is refused.
        ok = take(root.data(), h.rootLen) && root == d->root && take(in.folders.data(), quint64(h.folders) * sizeof(FolderRec)) &&
             take(in.files.data(), quint64(h.files) * sizeof(FileRec)) &&
             take(in.hashes.data(), quint64(h.hashes) * sizeof(HashRec)) &&
             take(in.packed.data(), quint64(h.packed) * sizeof(PackedRec)) && take(in.names.data(), h.namesLen);
        // Kept before the stored sum is read, because take() adds what it reads to the running
        // sum.
        const uLong sum = crc;
        ok = ok && take(&stored, sizeof stored) && stored == quint32(sum);
    }
    ::close(fd);
    if (!ok || !wellFormed(in))
        return false;
    in.refreshedAt = 0;  // a loaded index is refreshed before it is trusted
    // Lets the next Refresh() compare the loaded records with the disk; with the root marked
    // missing they would be passed over and all listed anew.
    in.rootMissing = false;
    *d = std::move(in);
    return true;
}

bool LibraryIndex::Save(const QString &file) {
    Header h{};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kVersion;
    h.byteOrder = kByteOrder;
    h.rootLen = quint32(d->root.size());
    h.folders = quint32(d->folders.size());
    h.files = quint32(d->files.size());
    h.hashes = quint32(d->hashes.size());
    h.packed = quint32(d->packed.size());
    h.namesLen = quint32(d->names.size());
    h.refreshedAt = d->refreshedAt;
    // Without a root record there is nothing Load() would accept, so an existing cache file is
    // left in place.
    if (d->folders.empty())
        return false;
    // The arrays go out as they lie in memory, so a change to a record's layout needs a new
    // kVersion. The order must match the reads in Load().
    const std::pair<const void *, size_t> pieces[] = {
        {&h, sizeof h},
        {d->root.constData(), size_t(d->root.size())},
        {d->folders.data(), d->folders.size() * sizeof(FolderRec)},
        {d->files.data(), d->files.size() * sizeof(FileRec)},
        {d->hashes.data(), d->hashes.size() * sizeof(HashRec)},
        {d->packed.data(), d->packed.size() * sizeof(PackedRec)},
        {d->names.data(), d->names.size()},
    };
    uLong crc = crc32_z(0, nullptr, 0);
    for (const auto &piece : pieces)
        if (piece.second)  // zlib takes a null buffer for a new start
            crc = crc32_z(crc, static_cast<const Bytef *>(piece.first), piece.second);
    const quint32 crc32 = quint32(crc);
    // A cache: written whole under another name and put in place, not forced to disk;
    // a file torn by a crash fails its check and is rebuilt.
    const QByteArray target = QFile::encodeName(file);
    // The process number keeps two running programs from writing into the same temporary file.
    const QByteArray temp = target + ".tmp" + QByteArray::number(qint64(::getpid()));
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    auto writeAll = [fd](const void *data, size_t len) {
        const char *p = static_cast<const char *>(data);
        // A write may take fewer bytes than offered, so it goes on from where the last one
        // stopped.
        while (len > 0) {
            const ssize_t n = ::write(fd, p, len);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            p += n;
            len -= size_t(n);
        }
        return true;
    };
    bool ok = true;
    for (const auto &piece : pieces)
        ok = ok && writeAll(piece.first, piece.second);
    ok = ok && writeAll(&crc32, sizeof crc32);
    // The file is closed whether or not the writing went well, and an error told only on closing
    // counts as a failure too. The rename comes last, so the old cache stays until a whole new one
    // can replace it.
    if (::close(fd) != 0 || !ok || ::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        return false;
    }
    // Reached only after the rename, so after a failure the index still counts as unsaved.
    d->changed = false;
    return true;
}

void LibraryIndex::FilesOfSize(qint64 size, std::vector<quint32> *ids) const {
    // The first question after a change is answered by a pass over the files (a
    // one-off check needs no more); the table sorted by size is made for the next.
    if (d->bySizeStale && !d->askedSinceChange) {
        d->askedSinceChange = true;
        for (quint32 i = 0; i < quint32(d->files.size()); ++i)
            if (d->files[i].size == size)
                ids->push_back(i);
        return;
    }
    if (d->bySizeStale) {
        // Built once for each change of sizes. Files that are gone are left out, and pairs of
        // equal size are ordered by position.
        d->bySize.clear();
        d->bySize.reserve(d->files.size());
        for (quint32 i = 0; i < quint32(d->files.size()); ++i)
            if (d->files[i].size >= 0)
                d->bySize.emplace_back(d->files[i].size, i);
        std::sort(d->bySize.begin(), d->bySize.end());
        d->bySizeStale = false;
    }
    // Position 0 is the lowest possible partner, so the search lands on the first file of that
    // size: among sizes 10, 20, 20, 30 a question for 20 starts at the second entry and ends
    // before the fourth.
    auto it = std::lower_bound(d->bySize.begin(), d->bySize.end(), std::make_pair(size, quint32(0)));
    for (; it != d->bySize.end() && it->first == size; ++it)
        if (d->files[it->second].size == size)
            ids->push_back(it->second);
}

// A position is good only until the next Refresh() or Load(), which may number the files anew.
QByteArray LibraryIndex::PathOf(quint32 id) const {
    const FileRec &f = d->files[id];
    if (f.folder == kAdded)
        return d->root + '/' + d->name(f.nameOff, f.nameLen);
    return d->folderPath(f.folder) + '/' + d->name(f.nameOff, f.nameLen);
}

bool LibraryIndex::HashOf(quint32 id, const FileStamp &now, ContentHash *hash) const {
    // The caller brings the file's present stamp; a file that no longer matches its record has no
    // known hash.
    const FileRec &f = d->files[id];
    if (f.hash < 0 || f.size != now.size || f.mtimeNs != now.mtimeNs || f.ino != now.ino)
        return false;
    const HashRec &h = d->hashes[size_t(f.hash)];
    // Matching stamps are not enough: a hash made too soon after the last change may have missed a
    // write that left the same time.
    if (!SettledBefore(f.mtimeNs, h.hashedAtNs))
        return false;
    *hash = h.hash;
    return true;
}

void LibraryIndex::Restamp(quint32 id, const FileStamp &now) {
    FileRec &f = d->files[id];
    if (f.size == now.size && f.mtimeNs == now.mtimeNs && f.ino == now.ino)
        return;
    if (f.size != now.size)
        d->sizesChanged();
    f.size = now.size;
    f.mtimeNs = now.mtimeNs;
    f.ino = now.ino;
    // Whatever was learned belonged to the old contents. The records themselves stay in their
    // arrays, unreferred to, until a walk leaves them out.
    f.hash = -1;
    f.packed = -1;
    d->archivesListed = false;
    d->changed = true;
}

void LibraryIndex::SetHash(quint32 id, const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs) {
    // Comes first, since a changed stamp empties the slot and the hash then gets a new one; with
    // the same stamp the old slot is overwritten.
    Restamp(id, stamp);
    d->putHash(d->files[id].hash, hash, hashedAtNs);
}

void LibraryIndex::ArchivesToList(std::vector<quint32> *ids) const {
    if (d->archivesListed)
        return;
    for (quint32 i = 0; i < quint32(d->files.size()); ++i) {
        const FileRec &f = d->files[i];
        // A listing made too soon after the archive's last change is not relied on, and the
        // archive is named again.
        if (f.size < 0 || (f.packed >= 0 && SettledBefore(f.mtimeNs, d->packed[size_t(f.packed)].listedAtNs)))
            continue;
        const char *name = d->namePtr(f.nameOff);
        // The suffix is tested on the raw bytes first, so that only names passing it are turned
        // into a QString.
        if (PackedInside::HasPackedSuffix(name, f.nameLen) &&
            PackedInside::IsPackedName(QString::fromUtf8(name, qsizetype(f.nameLen))))
            ids->push_back(i);
    }
}

// To be called once the files named by ArchivesToList() have been dealt with; until a stamp
// changes, a file is added, or the index is walked or loaded again, that method then returns at
// once.
void LibraryIndex::ArchivesListed() { d->archivesListed = true; }

void LibraryIndex::SetInner(quint32 id, const FileStamp &stamp, qint64 innerSize, qint64 listedAtNs) {
    Restamp(id, stamp);
    FileRec &f = d->files[id];
    // A new listing starts without an inner hash in both cases, so a hash of what the archive held
    // before cannot be taken for the new contents.
    if (f.packed < 0) {
        f.packed = qint32(d->packed.size());
        d->packed.push_back(PackedRec{innerSize, listedAtNs, -1, id});
    } else {
        d->packed[size_t(f.packed)] = PackedRec{innerSize, listedAtNs, -1, id};
    }
    d->changed = true;
}

void LibraryIndex::ArchivesOfInnerSize(qint64 size, std::vector<quint32> *ids) const {
    for (quint32 i = 0; i < quint32(d->packed.size()); ++i) {
        const PackedRec &p = d->packed[i];
        // Records left behind by Restamp() are still in the array, so the file must point back to
        // this one. If file 7 had record 3 and was listed again as record 9, record 3 is passed
        // over.
        if (p.innerSize == size && p.file < d->files.size() && d->files[p.file].packed == qint32(i) &&
            d->files[p.file].size >= 0)
            ids->push_back(p.file);
    }
}

bool LibraryIndex::InnerHashOf(quint32 id, const FileStamp &now, ContentHash *hash) const {
    const FileRec &f = d->files[id];
    if (f.packed < 0 || f.size != now.size || f.mtimeNs != now.mtimeNs || f.ino != now.ino)
        return false;
    const qint32 h = d->packed[size_t(f.packed)].innerHash;
    // The archive's own time is what must be settled, as the document inside has no stamp in the
    // index.
    if (h < 0 || !SettledBefore(f.mtimeNs, d->hashes[size_t(h)].hashedAtNs))
        return false;
    *hash = d->hashes[size_t(h)].hash;
    return true;
}

void LibraryIndex::SetInnerHash(quint32 id, const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs) {
    const FileRec &f = d->files[id];
    // Unlike SetHash() this does not restamp: an inner hash has its place in a listing, so
    // SetInner() must have come first with the same stamp, and otherwise the hash is dropped.
    if (f.packed < 0 || f.size != stamp.size || f.mtimeNs != stamp.mtimeNs || f.ino != stamp.ino)
        return;
    d->putHash(d->packed[size_t(f.packed)].innerHash, hash, hashedAtNs);
}

void LibraryIndex::Added(const QByteArray &path, const FileStamp &stamp, const ContentHash *hash,
                         qint64 hashedAtNs) {
    // An index not yet filled ignores the file, as the first walk will find it on the disk.
    if (!Covers(path) || d->folders.empty())
        return;
    // Leaves at most one live record for a path, so the file cannot be reported twice.
    Removed(path);
    const QByteArray rel = path.mid(d->root.size() + 1);
    // The record goes to the end, outside the ranges of the folders, because putting it among its
    // folder's files would shift the positions after it. The next listing of that folder gives it
    // its proper place and keeps its hash.
    FileRec f{stamp.size, stamp.mtimeNs, stamp.ino, kAdded, d->addName(rel.constData(), size_t(rel.size())),
              quint32(rel.size()), -1, -1, 0};
    if (hash) {
        f.hash = qint32(d->hashes.size());
        d->hashes.push_back(HashRec{*hash, hashedAtNs});
    }
    d->files.push_back(f);
    d->sizesChanged();
    d->archivesListed = false;
    d->changed = true;
}

void LibraryIndex::Removed(const QByteArray &path) {
    if (!Covers(path) || d->folders.empty())
        return;
    const QByteArray rel = path.mid(d->root.size() + 1);
    auto drop = [this](FileRec &f) {
        // Marked, not erased, so the other files keep their positions and the folders' ranges stay
        // true.
        f.size = -1;
        d->sizesChanged();
        d->changed = true;
    };
    // The path may be known from the program's own additions, from a listing, or from both, so
    // both are searched.
    for (FileRec &f : d->files)
        if (f.folder == kAdded && f.size >= 0 && d->name(f.nameOff, f.nameLen) == rel)
            drop(f);
    // The last part is the file's name and those before it are folders: "a/b/x.pdf" goes from the
    // root to a, then to b, and looks for x.pdf there. An unknown folder on the way means no
    // listing has the file.
    const QList<QByteArray> parts = rel.split('/');
    quint32 folder = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const FolderRec &r = d->folders[folder];
        quint32 next = kNone;
        for (quint32 c = r.firstChild; c < r.firstChild + r.childCount && next == kNone; ++c)
            if (d->name(d->folders[c].nameOff, d->folders[c].nameLen) == parts[i])
                next = c;
        if (next == kNone)
            return;
        folder = next;
    }
    const FolderRec &r = d->folders[folder];
    for (quint32 k = r.firstFile; k < r.firstFile + r.fileCount; ++k) {
        FileRec &f = d->files[k];
        if (f.size >= 0 && d->name(f.nameOff, f.nameLen) == parts.last())
            drop(f);
    }
}
