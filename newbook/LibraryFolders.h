#pragma once
// The book folders of all root folders, read once and kept: an immutable snapshot that
// the name proposals and the same-book check search from any thread, and the holder
// that the window keeps up to date.
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

struct LibraryPart;
struct SortedTitles;

// The book folders (direct subfolders, as ListBookFolders gives them) of a list of
// root folders, with what matching names against them needs. Never changes once made:
// a change makes a new snapshot that shares the unchanged roots' data. Share it with
// std::shared_ptr<const LibraryFolders>; reading it needs no lock.
class LibraryFolders {
public:
    LibraryFolders();
    ~LibraryFolders();

    // Reads the roots (in their order; the "ALL" entry and repeats are left out, an
    // unreadable root has no folders). The roots that previous holds are taken from it
    // unread. Gives nullptr once stop is set (it is asked between folders).
    static std::shared_ptr<const LibraryFolders> Read(const QStringList &roots,
                                                      const LibraryFolders *previous = nullptr,
                                                      const std::atomic<bool> *stop = nullptr);
    // This snapshot with root read again from the disk (nothing changes when root is
    // not one of its roots); nullptr once stop is set.
    std::shared_ptr<const LibraryFolders> WithRootRead(const QString &root,
                                                       const std::atomic<bool> *stop = nullptr) const;
    // This snapshot with the folder that filing made for bookName under root (the
    // book name's first part: "A/B" made A), without reading the disk; unchanged when
    // root is none of its roots or holds a folder of that name ignoring letter case.
    std::shared_ptr<const LibraryFolders> WithFolder(const QString &root, const QString &bookName) const;

    const QStringList &Roots() const { return m_roots; }
    // The book folders of a root, in the order they were read and added; empty for a
    // root it does not hold.
    QStringList Folders(const QString &root) const;
    bool HoldsRoot(const QString &root) const { return m_roots.contains(root); }
    // The book folders of a root as the New-book dialog lists them (sorted ignoring
    // letter case, repeats ignoring case left out), made with the snapshot so that the
    // window's thread only shares them; nullptr for a root it does not hold. The folders
    // filing added since the root was read are put in at the first call (any thread).
    const SortedTitles *Titles(const QString &root) const;
    // The book folders of all roots.
    int Count() const;

    // The folders of each root, in root order; a root has one part per reading and one
    // for the folders added since. For the matching code.
    const std::vector<std::shared_ptr<const LibraryPart>> &Parts() const { return m_parts; }

private:
    QStringList m_roots;
    std::vector<std::shared_ptr<const LibraryPart>> m_parts;
    // The titles of each root, in the order of m_roots; a new snapshot shares those of
    // the roots it keeps.
    struct RootTitles;
    std::vector<std::shared_ptr<const RootTitles>> m_titles;
    static std::shared_ptr<const RootTitles> titlesRead(const QStringList &names);
};

// The current snapshot of the library's book folders, kept by the main window and
// handed to whoever matches names. Snapshot() may be called from any thread; the
// updates are made by one thread at a time (each reads, builds the new snapshot, then
// swaps it in, so a reader never waits for the disk). Reading a root costs about a
// second per 100,000 folders: SetRoots and RereadRoot belong on a worker thread;
// FolderMade is quick (it only remakes the small part of folders made since the read).
class BookFolderIndex {
public:
    BookFolderIndex();
    std::shared_ptr<const LibraryFolders> Snapshot() const;

    // The root list changed (or is set for the first time): the roots not read yet are
    // read, the others kept, roots no longer listed dropped.
    void SetRoots(const QStringList &roots);
    // A root's folders changed outside the program (or the user asked for a refresh).
    void RereadRoot(const QString &root);
    // Filing made a book folder: bookName under root.
    void FolderMade(const QString &root, const QString &bookName);
    // Puts a snapshot made elsewhere (by LibraryFolders::Read on a worker) in place.
    void Replace(std::shared_ptr<const LibraryFolders> snapshot);

private:
    mutable std::mutex m_lock;
    std::shared_ptr<const LibraryFolders> m_current;
};
