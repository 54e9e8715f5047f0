// Finding the files of a set of indexed folder trees whose content equals a document's.
#pragma once
#include "dupes/LibraryIndex.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct DuplicateCheck {
    bool ok = false;               // the document could be read to the end
    QList<QByteArray> duplicates;  // full paths, sorted byte by byte
    // For LearnHashes: the document as it was, and the duplicates found by comparing
    // bytes, whose hash is not recorded yet.
    QByteArray document;
    FileStamp documentStamp;
    qint64 comparedAtNs = 0;
    struct Unhashed {
        int tree;
        quint32 id;
        FileStamp stamp;
    };
    std::vector<Unhashed> unhashed;
};

// Candidates are the indexed files of the document's size; a candidate whose hash is
// recorded (and still holds) is compared by hash, the others byte for byte with the
// document, read side by side and dropped at the first difference. The same physical
// file (a hard link, a symbolic link, the document itself) is never its own duplicate.
// Files that cannot be read are left out silently.
// Where archives can be looked into (PackedInside), an archive holding one document is
// also a duplicate of that document: an indexed archive whose document has the size
// of the document shown (by its headers) and then its hash, and, when the document
// shown is such an archive, the indexed files and archives equal to its document.
class DuplicateFinder {
public:
    // cacheFolder: where each tree's index is kept between runs; empty: nowhere.
    explicit DuplicateFinder(const QString &cacheFolder);
    ~DuplicateFinder();

    // The trees to index; a tree already known keeps its index, a folder inside
    // another one is not indexed twice.
    void SetTrees(const QStringList &folders);
    QStringList Trees() const;
    // Loads each new tree from the cache (a missing, damaged or foreign file is
    // ignored) and refreshes every tree last refreshed more than maxAgeMs ago.
    // False when cancelled.
    bool Refresh(qint64 maxAgeMs, const std::atomic_bool *cancel = nullptr);
    // Writes the cache files of the trees that changed.
    void Save();

    DuplicateCheck Check(const QString &document, const std::atomic_bool *cancel = nullptr);
    // Hashes the document (unless its hash is known) and records that hash on the
    // duplicates found by comparing bytes, so that the next check reads neither.
    void LearnHashes(const DuplicateCheck &check, const std::atomic_bool *cancel = nullptr);
    // A file the program moved: out of the trees that hold from, into those that hold to.
    void Moved(const QString &from, const QString &to);

    // The cache file of a tree, inside the cache folder.
    static QString CacheFileName(const QByteArray &root);
    // A folder as the trees key it: absolute, clean, no trailing "/" ("" for "/").
    static QByteArray TreeKey(const QString &folder);

private:
    struct Tree {
        std::unique_ptr<LibraryIndex> index;
        bool loaded = false;
    };
    struct Known {
        ContentHash hash;
        qint64 hashedAtNs;
        qint64 size = 0;  // of the document hashed (of the one packed, for m_packed)
    };
    void save(Tree &tree);
    bool knownHash(const FileStamp &stamp, ContentHash *hash) const;
    void remember(const FileStamp &stamp, const ContentHash &hash, qint64 hashedAtNs);
    // The hash of the document at path: the one remembered for its stamp, else made of its
    // bytes (which must still be those of the stamp) and remembered.
    bool documentHash(const QByteArray &path, const FileStamp &stamp, ContentHash *hash, const std::atomic_bool *cancel);
    bool listArchives(LibraryIndex &index, const std::atomic_bool *cancel);
    // Adds to r the copies of a document packed alone in the document shown, and the
    // archives holding one equal to the document shown (or to that packed document).
    void checkPacked(DuplicateCheck &r, const QString &document, const FileStamp &doc,
                     const std::atomic_bool *cancel);
    // The indexed files (plain: the files, else the archives by their documents) of
    // this size whose content has the hash that hashOf gives (asked only when needed).
    void compareBySize(bool plain, qint64 size, const std::function<bool(ContentHash *)> &hashOf,
                       const FileStamp &doc, QList<QByteArray> *found, const std::atomic_bool *cancel);

    QString m_cache;
    std::vector<Tree> m_trees;
    QHash<QByteArray, Known> m_documents;  // hashes of documents checked, by stamp
    QHash<QByteArray, Known> m_packed;     // hashes of the documents packed in those, by the archive's stamp
};

// BLAKE2b-256 of an open file's first size bytes; false when it cannot be read whole.
bool HashOpenFile(int fd, qint64 size, ContentHash *hash, const std::atomic_bool *cancel = nullptr);
