// Finding a document's duplicates: candidates by size, then recorded hashes or a side-by-side read.
#include "dupes/DuplicateFinder.h"

#include "platform/NativeNames.h"
#include "viewer/PackedInside.h"

#include <QCryptographicHash>
#include <QDir>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Finds the files with a document's content in stages, cheapest first: the indexes give candidates
// of equal size, recorded hashes settle some, and the rest are read block by block next to the
// document. Refresh brings the indexes of the trees chosen by SetTrees up to date, Check queries
// them, and LearnHashes then turns a byte comparison into recorded hashes. Hashes are kept with
// the file's stamp and the time its reading began, so a later change makes them unusable. The
// remembered document hashes are shared by Check, LearnHashes and Moved.
constexpr qint64 kBlock = 1 << 20;
// Candidates read side by side at a time (each holds a descriptor and a block).
constexpr size_t kBatch = 32;
// On reaching this many entries a map is emptied whole rather than trimmed; a lost entry only
// costs another hashing.
constexpr int kRememberedDocuments = 512;

// Reads up to len bytes at offset; the count read, -1 on an error.
qint64 readAt(int fd, char *buf, qint64 len, qint64 offset) {
    // A pread may return fewer bytes than asked, so reads are repeated until len is reached. End
    // of file gives a short count, not an error, which is why callers compare the result with what
    // they wanted.
    qint64 done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, buf + done, size_t(len - done), offset + done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Opens a regular file for reading without ever waiting on a pipe put in its place.
int openRegular(const QByteArray &path, const FileStamp *expect) {
    // O_NONBLOCK lets the open of a pipe return at once; the S_ISREG test below then turns it
    // away.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    // The checks are made on the open descriptor, so a path that was replaced after it was stamped
    // is refused when its inode or size differs.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (expect && (quint64(st.st_ino) != expect->ino || st.st_size != expect->size))) {
        ::close(fd);
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

// Uses the raw bytes of four 64-bit values as a map key. A file whose size or time changed gets
// another key, so its old entry is simply not found.
QByteArray stampKey(const FileStamp &s) {
    const qint64 v[4] = {qint64(s.dev), qint64(s.ino), s.size, s.mtimeNs};
    return QByteArray(reinterpret_cast<const char *>(v), sizeof v);
}

// The tree is a position in m_trees. The descriptor is not closed by a destructor: whoever opens
// it must close it on every path.
struct Candidate {
    int tree;
    quint32 id;
    QByteArray path;
    FileStamp stamp;
    int fd = -1;
};

}  // namespace

bool HashOpenFile(int fd, qint64 size, ContentHash *hash, const std::atomic_bool *cancel) {
    QCryptographicHash h(QCryptographicHash::Blake2b_256);
    // The buffer has at least one byte, so the loop's step is never zero. An empty file skips the
    // loop and gets the hash of no input.
    QByteArray buf(int(std::min<qint64>(kBlock, std::max<qint64>(size, 1))), Qt::Uninitialized);
    for (qint64 at = 0; at < size; at += buf.size()) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        // The last block is cut to what remains: 2.5 MiB is read as 1 MiB, 1 MiB and 0.5 MiB. A
        // file that became shorter meanwhile gives fewer bytes than wanted and fails.
        const qint64 want = std::min<qint64>(buf.size(), size - at);
        if (readAt(fd, buf.data(), want, at) != want)
            return false;
        h.addData(QByteArrayView(buf.constData(), want));
    }
    const QByteArray r = h.result();
    if (r.size() != qsizetype(hash->size()))
        return false;
    std::memcpy(hash->data(), r.constData(), hash->size());
    return true;
}

DuplicateFinder::DuplicateFinder(const QString &cacheFolder) : m_cache(cacheFolder) {}
DuplicateFinder::~DuplicateFinder() = default;

QByteArray DuplicateFinder::TreeKey(const QString &folder) {
    // Cleaned as text: the bytes that are not UTF-8 stay as they are.
    const QString absolute = QDir::isRelativePath(folder) ? QDir::currentPath() + QLatin1Char('/') + folder : folder;
    QByteArray k = NativeNames::PathBytes(QDir::cleanPath(absolute));
    // The root folder "/" becomes an empty key, so that a key followed by "/" is the start of
    // every path inside it, for the root as well.
    while (k.endsWith('/'))
        k.chop(1);
    return k;
}

// Keeps 32 hex digits, the first 16 bytes of the hash, so the name has a fixed length and no
// slashes whatever the root's path.
QString DuplicateFinder::CacheFileName(const QByteArray &root) {
    return QString::fromLatin1(QCryptographicHash::hash(root, QCryptographicHash::Blake2b_256).toHex().left(32)) +
           QStringLiteral(".idx");
}

void DuplicateFinder::SetTrees(const QStringList &folders) {
    std::vector<QByteArray> keys;
    // Blank entries must be skipped here: TreeKey would take an empty name as relative and give
    // the current folder.
    for (const QString &f : folders)
        if (!f.trimmed().isEmpty())
            keys.push_back(TreeKey(f));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    // After sorting, a folder inside another follows it (directly or after others inside it).
    std::vector<QByteArray> outer;
    for (const QByteArray &k : keys) {
        bool inside = false;
        // The character after the prefix must be "/": with "/a" kept, "/a/b" is dropped but "/ab"
        // stays. All kept folders are tried, not just the last, because "/a-b" sorts between "/a"
        // and "/a/b".
        for (const QByteArray &o : outer)
            inside = inside || o.isEmpty() || (k.startsWith(o) && k.size() > o.size() && k[o.size()] == '/');
        if (!inside)
            outer.push_back(k);
    }
    std::vector<Tree> next;
    for (const QByteArray &k : outer) {
        // Trees already moved into next have a null index, hence the test before Root().
        auto it = std::find_if(m_trees.begin(), m_trees.end(), [&](const Tree &t) { return t.index && t.index->Root() == k; });
        if (it != m_trees.end()) {
            next.push_back(std::move(*it));
        } else {
            Tree t;
            t.index = std::make_unique<LibraryIndex>(k);
            next.push_back(std::move(t));
        }
    }
    // What the trees that go have learned is kept.
    for (Tree &t : m_trees)
        if (t.index)
            save(t);
    m_trees = std::move(next);
}

QStringList DuplicateFinder::Trees() const {
    QStringList out;
    for (const Tree &t : m_trees)
        out << (t.index->Root().isEmpty() ? QStringLiteral("/") : NativeNames::PathText(t.index->Root()));
    return out;
}

bool DuplicateFinder::Refresh(qint64 maxAgeMs, const std::atomic_bool *cancel) {
    for (Tree &t : m_trees) {
        // The cache is read once per tree, on its first refresh; the flag is set even if nothing
        // was loaded, so it is not tried again.
        if (!t.loaded) {
            if (!m_cache.isEmpty())
                t.index->Load(m_cache + QLatin1Char('/') + CacheFileName(t.index->Root()));
            t.loaded = true;
        }
        // Ages are in nanoseconds: a maxAgeMs of 5000 becomes 5,000,000,000. A refresh time of 0
        // forces a refresh whatever the age allowed.
        if (t.index->RefreshedAt() == 0 || NowNs() - t.index->RefreshedAt() > maxAgeMs * 1'000'000LL) {
            if (!t.index->Refresh(cancel))
                return false;
        }
        // Runs even when the tree was recent enough to skip its refresh, so archives left over
        // from an earlier round get their turn.
        if (!listArchives(*t.index, cancel))
            return false;
    }
    return true;
}

// Returns false only when it sees the cancel flag; an archive that is gone or unreadable does not
// stop the others.
bool DuplicateFinder::listArchives(LibraryIndex &index, const std::atomic_bool *cancel) {
    if (!PackedInside::Available())
        return true;
    std::vector<quint32> ids;
    index.ArchivesToList(&ids);
    bool settled = true;
    for (quint32 id : ids) {
        if (cancel && cancel->load(std::memory_order_relaxed))
            return false;
        const QByteArray path = index.PathOf(id);
        FileStamp now;
        if (!StampOf(path, &now))
            continue;
        // The time is taken before the archive is read, so that a write during the reading is not
        // counted as older than it.
        const qint64 at = NowNs();
        const PackedInside::Inner inner = PackedInside::List(NativeNames::PathText(path), cancel);
        // An archive that could not be looked into is asked about again at the next refresh.
        settled = settled && inner.looked && SettledBefore(now.mtimeNs, at);
        // A size of -1 records that the archive was looked into without giving a usable document.
        if (inner.looked)
            index.SetInner(id, now, inner.ok ? inner.size : -1, at);
    }
    if (settled)
        index.ArchivesListed();
    return true;
}

// Appends to found without checking for repeats, as Check sorts and removes them at the end. A
// cancel or a failing hashOf leaves the list partial.
void DuplicateFinder::compareBySize(bool plain, qint64 size, const std::function<bool(ContentHash *)> &hashOf,
                                    const FileStamp &doc, QList<QByteArray> *found, const std::atomic_bool *cancel) {
    std::vector<quint32> ids;
    ContentHash want;
    bool haveWant = false;
    for (Tree &t : m_trees) {
        LibraryIndex &index = *t.index;
        ids.clear();
        if (plain)
            index.FilesOfSize(size, &ids);
        else
            index.ArchivesOfInnerSize(size, &ids);
        for (quint32 id : ids) {
            if (cancel && cancel->load(std::memory_order_relaxed))
                return;
            const QByteArray path = index.PathOf(id);
            FileStamp now;
            if (!StampOf(path, &now) || (now.dev == doc.dev && now.ino == doc.ino))
                continue;
            ContentHash h;
            const bool known = plain ? index.HashOf(id, now, &h) : index.InnerHashOf(id, now, &h);
            if (!known) {
                const qint64 at = NowNs();
                // A file changed since it was indexed loses what was known of it (an
                // archive is listed again at the next refresh).
                index.Restamp(id, now);
                if (plain) {
                    // A file whose size is no longer the one sought cannot match, so it is not
                    // even opened.
                    const int fd = now.size == size ? openRegular(path, &now) : -1;
                    const bool hashed = fd >= 0 && HashOpenFile(fd, size, &h, cancel);
                    if (fd >= 0)
                        ::close(fd);
                    if (!hashed)
                        continue;
                    index.SetHash(id, now, h, at);
                } else {
                    const PackedInside::Hashed inner = PackedInside::Hash(NativeNames::PathText(path), cancel);
                    FileStamp after;
                    // The archive is hashed by path, not through a descriptor held here, so it is
                    // stamped again afterwards. If it changed in between, the hash could belong to
                    // other bytes and is not recorded.
                    if (!inner.ok || inner.size != size || inner.hash.size() != qsizetype(h.size()) ||
                        !StampOf(path, &after) || after.size != now.size || after.mtimeNs != now.mtimeNs ||
                        after.ino != now.ino)
                        continue;
                    std::memcpy(h.data(), inner.hash.constData(), h.size());
                    index.SetInnerHash(id, now, h, at);
                }
            }
            // The wanted hash is asked for once, when the first candidate has a hash to compare.
            // With no candidates the document is not read; if its hash cannot be had, no
            // comparison is possible and the search ends.
            if (!haveWant && !(haveWant = hashOf(&want)))
                return;
            if (h == want)
                *found << path;
        }
    }
}

void DuplicateFinder::checkPacked(DuplicateCheck &r, const QString &document, const FileStamp &doc,
                                  const std::atomic_bool *cancel) {
    // The archives that hold the document shown.
    compareBySize(false, doc.size, [&](ContentHash *hash) { return documentHash(r.document, doc, hash, cancel); }, doc,
                  &r.duplicates, cancel);
    if (!PackedInside::IsPacked(document))
        return;
    // The document packed in the document shown, hashed where it is unpacked.
    ContentHash inner;
    qint64 innerSize = -1;
    const QByteArray key = stampKey(doc);
    const auto it = m_packed.constFind(key);
    // The stamp alone is not enough: an entry counts only if the archive's last change was settled
    // before the hashing began.
    if (it != m_packed.constEnd() && SettledBefore(doc.mtimeNs, it->hashedAtNs)) {
        inner = it->hash;
        innerSize = it->size;
    } else {
        const qint64 at = NowNs();
        const PackedInside::Hashed hashed = PackedInside::Hash(document, cancel);
        if (!hashed.ok || hashed.hash.size() != qsizetype(inner.size()))
            return;
        std::memcpy(inner.data(), hashed.hash.constData(), inner.size());
        innerSize = hashed.size;
        if (m_packed.size() >= kRememberedDocuments)
            m_packed.clear();
        m_packed.insert(key, Known{inner, at, innerSize});
    }
    // Every empty file equals every other: nothing worth a word.
    if (innerSize <= 0)
        return;
    // The packed document's hash is already at hand, so this hashOf cannot fail.
    const auto same = [&inner](ContentHash *hash) {
        *hash = inner;
        return true;
    };
    // The stamp passed is still that of the archive shown, which keeps the archive from being
    // listed as its own duplicate.
    compareBySize(true, innerSize, same, doc, &r.duplicates, cancel);
    compareBySize(false, innerSize, same, doc, &r.duplicates, cancel);
}

void DuplicateFinder::Save() {
    for (Tree &t : m_trees)
        save(t);
}

void DuplicateFinder::save(Tree &t) {
    // An index not yet loaded has not taken in its cache file, and writing it would replace what
    // that file holds. The same goes for one with no folders.
    if (m_cache.isEmpty() || !t.loaded || !t.index->Changed() || t.index->FolderCount() == 0)
        return;
    QDir().mkpath(m_cache);
    t.index->Save(m_cache + QLatin1Char('/') + CacheFileName(t.index->Root()));
}

bool DuplicateFinder::knownHash(const FileStamp &stamp, ContentHash *hash) const {
    auto it = m_documents.constFind(stampKey(stamp));
    // A file can change twice within one tick of its time stamp, so a hash made too close to the
    // last change is not relied on.
    if (it == m_documents.constEnd() || !SettledBefore(stamp.mtimeNs, it->hashedAtNs))
        return false;
    *hash = it->hash;
    return true;
}

void DuplicateFinder::remember(const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs) {
    if (m_documents.size() >= kRememberedDocuments)
        m_documents.clear();
    m_documents.insert(stampKey(stamp), Known{hash, hashedAtNs});
}

bool DuplicateFinder::documentHash(const QByteArray &path, const FileStamp &stamp, ContentHash *hash,
                                   const std::atomic_bool *cancel) {
    if (knownHash(stamp, hash))
        return true;
    const int fd = openRegular(path, &stamp);
    if (fd < 0)
        return false;
    // Taken before the first read, since knownHash later weighs the file's modification time
    // against it.
    const qint64 at = NowNs();
    const bool ok = HashOpenFile(fd, stamp.size, hash, cancel);
    ::close(fd);
    // A cancelled or short read leaves no usable hash, so only a complete one is remembered.
    if (ok)
        remember(stamp, *hash, at);
    return ok;
}

// Leaves ok false on each early return: document missing or unreadable, or a cancel. Callers must
// look at ok before trusting an empty list.
DuplicateCheck DuplicateFinder::Check(const QString &document, const std::atomic_bool *cancel) {
    DuplicateCheck r;
    r.document = NativeNames::TargetBytes(document);
    FileStamp doc;
    if (!StampOf(r.document, &doc))
        return r;
    r.documentStamp = doc;

    // The candidates: files of the same size that are another physical file.
    std::vector<Candidate> known, unknown;
    std::vector<ContentHash> knownHashes;
    std::set<QByteArray> seen;
    std::vector<quint32> ids;
    for (int t = 0; t < int(m_trees.size()); ++t) {
        LibraryIndex &index = *m_trees[size_t(t)].index;
        ids.clear();
        index.FilesOfSize(doc.size, &ids);
        for (quint32 id : ids) {
            QByteArray path = index.PathOf(id);
            FileStamp now;
            // The path is noted before the file is stamped, so each path is handled once even if
            // several index entries give it.
            if (!seen.insert(path).second || !StampOf(path, &now))
                continue;
            if (now.dev == doc.dev && now.ino == doc.ino)
                continue;
            // The index learns the present stamp first; a file that has changed size since it was
            // indexed is then dropped by the next test.
            index.Restamp(id, now);
            if (now.size != doc.size)
                continue;
            ContentHash h;
            if (index.HashOf(id, now, &h)) {
                known.push_back(Candidate{t, id, std::move(path), now});
                // Runs parallel to known: entry k here is the hash of known[k], so both must be
                // filled together.
                knownHashes.push_back(h);
            } else {
                unknown.push_back(Candidate{t, id, std::move(path), now});
            }
        }
    }
    const int fd = openRegular(r.document, &doc);
    if (fd < 0)
        return r;
    // Set before any byte is read, because it becomes the hashing time for the document and,
    // through LearnHashes, for its duplicates.
    r.comparedAtNs = NowNs();

    ContentHash docHash;
    bool haveDocHash = knownHash(doc, &docHash);
    // The document is hashed only if some candidate has a recorded hash to set against it;
    // otherwise comparing bytes is enough.
    bool needDocHash = !known.empty() && !haveDocHash;
    QCryptographicHash hasher(QCryptographicHash::Blake2b_256);
    bool failed = false;
    std::vector<Candidate> same;
    QByteArray docBlock(int(std::min<qint64>(kBlock, std::max<qint64>(doc.size, 1))), Qt::Uninitialized);
    QByteArray other(docBlock.size(), Qt::Uninitialized);

    // Side by side, a batch of candidates at a time; the document's hash, when needed,
    // is made during the first pass over it.
    size_t next = 0;
    // The body runs at least once, so the document gets hashed even when every candidate is
    // already known. With 70 unknown files that all open, the batches are 32, 32 and 6, and the
    // document is read up to three times.
    do {
        std::vector<Candidate> batch;
        for (; next < unknown.size() && batch.size() < kBatch; ++next) {
            Candidate c = unknown[next];
            c.fd = openRegular(c.path, &c.stamp);
            if (c.fd >= 0)
                batch.push_back(std::move(c));
        }
        const bool hashing = needDocHash && !haveDocHash;
        // Without hashing, the pass stops as soon as the last candidate has dropped out. An empty
        // document skips the loop, so every candidate that opened counts as equal.
        for (qint64 at = 0; at < doc.size && (hashing || !batch.empty()); at += docBlock.size()) {
            if (cancel && cancel->load(std::memory_order_relaxed)) {
                failed = true;
                break;
            }
            const qint64 want = std::min<qint64>(docBlock.size(), doc.size - at);
            if (readAt(fd, docBlock.data(), want, at) != want) {
                failed = true;
                break;
            }
            if (hashing)
                hasher.addData(QByteArrayView(docBlock.constData(), want));
            // After an erase the next candidate has moved to position k, so k advances only when
            // one is kept.
            for (size_t k = 0; k < batch.size();) {
                if (readAt(batch[k].fd, other.data(), want, at) == want &&
                    std::memcmp(other.constData(), docBlock.constData(), size_t(want)) == 0) {
                    ++k;
                } else {
                    ::close(batch[k].fd);
                    batch.erase(batch.begin() + qsizetype(k));
                }
            }
        }
        if (hashing && !failed) {
            const QByteArray h = hasher.result();
            std::memcpy(docHash.data(), h.constData(), docHash.size());
            haveDocHash = true;
            remember(doc, docHash, r.comparedAtNs);
        }
        // Descriptors are closed on failure too, but only a pass that reached the end proves the
        // remaining candidates equal.
        for (Candidate &c : batch) {
            ::close(c.fd);
            if (!failed)
                same.push_back(std::move(c));
        }
    } while (!failed && next < unknown.size());
    ::close(fd);
    if (failed)
        return r;

    for (size_t k = 0; k < known.size(); ++k)
        if (haveDocHash && knownHashes[k] == docHash)
            r.duplicates << known[k].path;
    for (const Candidate &c : same) {
        r.duplicates << c.path;
        r.unhashed.push_back(DuplicateCheck::Unhashed{c.tree, c.id, c.stamp});
    }
    if (PackedInside::Available() && doc.size > 0)
        checkPacked(r, document, doc, cancel);
    // A cancel inside checkPacked shows only as a shorter list, so the flag is tested again before
    // the result is declared complete.
    if (cancel && cancel->load(std::memory_order_relaxed))
        return r;
    std::sort(r.duplicates.begin(), r.duplicates.end());
    r.duplicates.erase(std::unique(r.duplicates.begin(), r.duplicates.end()), r.duplicates.end());
    r.ok = true;
    return r;
}

void DuplicateFinder::LearnHashes(const DuplicateCheck &check, const std::atomic_bool *cancel) {
    if (!check.ok || check.unhashed.empty())
        return;
    FileStamp now;
    // The recorded comparison speaks for the bytes of that moment; if the document has changed
    // since, its hash would say nothing about the duplicates.
    if (!StampOf(check.document, &now) || now.size != check.documentStamp.size ||
        now.mtimeNs != check.documentStamp.mtimeNs || now.ino != check.documentStamp.ino)
        return;
    ContentHash hash;
    // One hash serves all the duplicates: with three copies found, at most the document is read,
    // not the copies.
    if (!documentHash(check.document, now, &hash, cancel))
        return;
    // Equal bytes when compared: the duplicates' hash is the document's.
    for (const DuplicateCheck::Unhashed &u : check.unhashed)
        if (u.tree >= 0 && u.tree < int(m_trees.size()) && m_trees[size_t(u.tree)].loaded)
            m_trees[size_t(u.tree)].index->SetHash(u.id, u.stamp, hash, check.comparedAtNs);
}

void DuplicateFinder::Moved(const QString &from, const QString &to) {
    const QByteArray f = NativeNames::TargetBytes(from), t = NativeNames::TargetBytes(to);
    FileStamp st;
    const bool there = StampOf(t, &st);
    ContentHash hash;
    // A rename within a file system keeps device, inode, size and modification time, so the stamp
    // at the new place still finds the remembered hash. A copy to another file system has a new
    // stamp and is added without one.
    const auto it = there ? m_documents.constFind(stampKey(st)) : m_documents.constEnd();
    const bool haveHash = it != m_documents.constEnd();
    for (Tree &tree : m_trees) {
        if (!tree.loaded)
            continue;
        tree.index->Removed(f);
        if (there) {
            if (haveHash)
                hash = it->hash;
            // The original hashing time goes along with the hash, not the time of the move, so the
            // index can judge its age correctly.
            tree.index->Added(t, st, haveHash ? &hash : nullptr, haveHash ? it->hashedAtNs : 0);
        }
    }
}
