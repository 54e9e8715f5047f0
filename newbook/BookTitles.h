#pragma once
// The book folders of the library and the title buffer of the New-book dialog.
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class FuzzyTitles;
class LibraryFolders;

// The names of the book folders directly in root: folders (a link to a folder counts),
// not those whose name begins with "."; empty when root cannot be read. Folders are
// path texts (NativeNames::PathText).
QStringList ListBookFolders(const QString &root);

// The names of the plain files directly in a book folder, hidden ones left out.
QStringList ListBookFiles(const QString &bookFolder);

// Sorts lines ascending ignoring letter case, the way the dialog's sorted lists keep them.
void SortIgnoringCase(QStringList &lines);

// Entries in the title buffer's order: sorted ignoring letter case (equal ones by their
// text), an entry equal to an earlier one ignoring letter case left out; with each
// entry's book name (LastPathPart) upper-cased, what the searches compare. Made once
// (the library snapshot makes one per root on its worker) and then only shared: the
// lists are implicitly shared, so a buffer or a book list takes them without a copy.
struct SortedTitles {
    QStringList entries;
    QStringList upperNames;
    // No entry holds a root: the book names ascend, so those beginning with a text
    // stand together.
    bool namesInOrder = true;

    static SortedTitles Of(const QStringList &entries);
    // One more bare book name, in its place; nothing changes when one equal to it
    // ignoring letter case is there and not after it in the order. With: a copy so.
    void Add(const QString &name);
    SortedTitles With(const QString &name) const;
    // The entries of "ALL": each root's titles (bare book names) as root + "/" + name,
    // merged in the same order, as Of would give them.
    struct OfRoot {
        QString root;
        const SortedTitles *titles;
    };
    static SortedTitles Merged(const std::vector<OfRoot> &roots);
};

// The title buffer: entries kept sorted ignoring letter case, an entry equal to one
// already present (ignoring letter case) left out. After a single root folder an
// entry is a bare book name; after "ALL" it is root + "/" + book name.
class TitleBuffer {
public:
    void Clear();
    void Assign(QStringList entries);
    // Entries already in order: shared, not sorted again.
    void Assign(const SortedTitles &titles);
    // The books of the root entry at index of roots: its folders, or after "ALL"
    // (exactly these three letters) those of every other entry, unreadable ones skipped.
    void Gather(const QStringList &roots, int index);
    // The same from the library's snapshot of the folders, without reading or sorting
    // them (a root the snapshot does not hold is read): a root's entries are shared
    // with the snapshot, those of "ALL" merged from the roots' sorted ones.
    void Gather(const LibraryFolders &library, const QStringList &roots, int index);

    int Count() const { return int(m_titles.entries.size()); }
    const QStringList &Entries() const { return m_titles.entries; }
    // The entry's book name (LastPathPart) upper-cased: what searches compare.
    const QString &UpperBookName(int i) const { return m_titles.upperNames.at(i); }

    // Entries whose book name begins with the name, ignoring letter case; the position
    // of the first one (-1 for none).
    QStringList StartingWith(const QString &name) const;
    int FirstStartingWith(const QString &name) const;
    // The positions of the entries StartingWith lists, in buffer order.
    std::vector<int> PositionsStartingWith(const QString &name) const;

    // The upper-cased book names prepared for the fuzzy matcher, made at the first
    // fuzzy search (or waited for, when being made in the background) and kept until
    // the buffer changes.
    const FuzzyTitles &FuzzyNames() const;
    // Starts making FuzzyNames on a worker thread, so that the first fuzzy search after
    // a root is chosen does not pay for it. Changing or destroying the buffer stops the
    // worker and waits for it, so the worker never sees the names change.
    void PrepareFuzzyNamesInBackground();

    TitleBuffer();
    ~TitleBuffer();

private:
    // With namesInOrder the names beginning with a text are found by halving.
    SortedTitles m_titles;
    // Calls visit with each position whose book name begins with the name ignoring
    // letter case, in buffer order, until it returns false.
    void visitStartingWith(const QString &name, const std::function<bool(int)> &visit) const;
    mutable std::unique_ptr<FuzzyTitles> m_fuzzy;
    struct Preparing;
    mutable std::unique_ptr<Preparing> m_preparing;
    void stopPreparing();

    TitleBuffer(const TitleBuffer &) = delete;
    TitleBuffer &operator=(const TitleBuffer &) = delete;
};

// The root-list entry that stands for every root folder.
inline bool IsAllEntry(const QString &entry) { return entry == QLatin1String("ALL"); }

// The progress of a title search: called with the number of a title (from 1) and the
// number of titles n, it returns the number of the next title it is to be called for
// (i + 1 for every title). It is called for the first title and always for the last.
using TitleProgress = std::function<int(int i, int n)>;

// The exact search: every entry whose book name satisfies the search expression
// (both upper-cased), in the list's order.
QStringList ExactTitleSearch(const TitleBuffer &titles, const QString &nameText,
                             const TitleProgress &progress = {});
// The same as buffer positions, for a list that shows entries without copying them. A
// search on a worker thread gives up at the next title once stop is set, with what it
// has found so far (to be thrown away).
std::vector<int> ExactTitlePositions(const TitleBuffer &titles, const QString &nameText,
                                     const TitleProgress &progress = {},
                                     const std::atomic<bool> *stop = nullptr);

// The lines of a fuzzy search without their texts: each a buffer position and its score
// text (an index into scoreTexts, which holds each distinct one once), in the list's order.
struct FuzzyTitleRows {
    struct Row {
        int entry;
        int score;
    };
    std::vector<Row> rows;
    QStringList scoreTexts;
    QString Line(const QStringList &entries, size_t row) const;
};

// The fuzzy search: score text, " " and entry for every entry whose likeness to the
// name exceeds porog (0..1), in the list's order (closest first).
QStringList FuzzyTitleSearch(const TitleBuffer &titles, const QString &nameText, double porog,
                             const TitleProgress &progress = {});
// Once stop is set it gives up between its stages (preparing the names, scoring them,
// making the lines), with no rows.
FuzzyTitleRows FuzzyTitleSearchRows(const TitleBuffer &titles, const QString &nameText,
                                    double porog, const TitleProgress &progress = {},
                                    const std::atomic<bool> *stop = nullptr);

// The entry that a fuzzy result line names: the line without its score.
QString EntryOfFuzzyLine(const QString &line);
