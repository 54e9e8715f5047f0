// The content index of one folder tree: every file's path, size, time and, once asked for, its hash.
#pragma once
#include <QByteArray>
#include <QString>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

// BLAKE2b-256 of a file's bytes.
using ContentHash = std::array<unsigned char, 32>;

// A file as it is on disk now (following a symbolic link).
struct FileStamp {
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 ino = 0;
    quint64 dev = 0;
};
// False when the path is missing, cannot be looked at or is not a regular file.
bool StampOf(const QByteArray &path, FileStamp *stamp);
// The wall clock in nanoseconds.
qint64 NowNs();
// Whether a hash made at hashedAtNs of a file whose time is mtimeNs can be trusted:
// a file changed again within the file system's time step after being read keeps
// its time, so a time that close to the reading proves nothing.
bool SettledBefore(qint64 mtimeNs, qint64 readAtNs);

// One tree (a library root folder, or the documents folder). A refresh lists again
// only the folders whose time changed; a file whose size, time and inode are the
// same keeps its hash. Symbolic links to files count as files (with their target's
// size); links to folders are not followed. What cannot be read is left out silently.
// Not thread-safe: one thread owns an index at a time.
class LibraryIndex {
public:
    // root: an absolute path without a trailing "/".
    explicit LibraryIndex(const QByteArray &root);
    ~LibraryIndex();
    LibraryIndex(const LibraryIndex &) = delete;
    LibraryIndex &operator=(const LibraryIndex &) = delete;

    const QByteArray &Root() const;
    // Whether path lies inside the tree.
    bool Covers(const QByteArray &path) const;

    // Brings the index in line with the disk; false when cancelled (the index keeps
    // what it had before).
    bool Refresh(const std::atomic_bool *cancel = nullptr);
    // When the last complete refresh started (0: never).
    qint64 RefreshedAt() const;
    // A cache file written by Save for the same root; false, and the index empty,
    // when it is missing, damaged or made for something else.
    bool Load(const QString &file);
    // Writes the cache file (through a temporary file, so a reader never sees half).
    bool Save(const QString &file);
    // Something changed since the last Load or Save.
    bool Changed() const;

    int FileCount() const;
    int FolderCount() const;

    // The records of the files of this size.
    void FilesOfSize(qint64 size, std::vector<quint32> *ids) const;
    QByteArray PathOf(quint32 id) const;
    // The recorded hash, when the file still is as it was when hashed.
    bool HashOf(quint32 id, const FileStamp &now, ContentHash *hash) const;
    // Records the file as it is now; a hash that no longer holds is dropped.
    void Restamp(quint32 id, const FileStamp &now);
    void SetHash(quint32 id, const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs);

    // Archives holding a document (by their names, as the viewer takes them), and the
    // document each holds alone, by its size and, once asked for, its hash.
    // The archives to list: never listed, or listed too soon after they changed to be
    // trusted. None once ArchivesListed has been called, until the files change again.
    void ArchivesToList(std::vector<quint32> *ids) const;
    void ArchivesListed();
    // What the archive's headers say: the size of its one document, -1 when it holds
    // none (or several, or does not tell the size).
    void SetInner(quint32 id, const FileStamp &stamp, qint64 innerSize, qint64 listedAtNs);
    // The archives whose one document is of this size.
    void ArchivesOfInnerSize(qint64 size, std::vector<quint32> *ids) const;
    // The recorded hash of an archive's document, when the archive still is as it was.
    bool InnerHashOf(quint32 id, const FileStamp &now, ContentHash *hash) const;
    void SetInnerHash(quint32 id, const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs);

    // Files the program itself moved in or out, recorded at once.
    void Added(const QByteArray &path, const FileStamp &stamp, const ContentHash *hash,
               qint64 hashedAtNs);
    void Removed(const QByteArray &path);

    struct Data;  // defined with the walk that fills it

private:
    std::unique_ptr<Data> d;
};
