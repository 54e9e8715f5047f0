#pragma once
// Book names proposed for a document: the names its sources give, matched against
// the book folders of every root folder, and the check that keeps one book in one
// folder. Window-free; runs on any thread over a library snapshot.
#include "newbook/LibraryFolders.h"
#include "textmatch/SameBook.h"

#include <QString>
#include <QVector>

#include <atomic>
#include <memory>
#include <optional>

// Where a name candidate came from, in the order of trust: an earlier source ranks
// first among proposals of the same kind and likeness.
enum class NameSource {
    IsbnRecord,     // the ISBN database's record of an ISBN found in the document
    NameBookLine,   // a line of the document's ".NameBook" side file
    DocumentTitle,  // the document's own title and author (DocumentTitleSuggestion)
    FileName,       // the file name after the separator rule, without extension
    Subfolder,      // the name of the subfolder of the documents folder it lies in
};

struct NameCandidate {
    QString text;  // as the source gives it; CleanBookName is applied here
    NameSource source;
};

// The candidates a document's place gives: its file name (NameFromFileName: the part
// after the separator, without extension) and, when it lies in a subfolder, that
// subfolder's own name. subDirFile is the folder part of its list entry ("/", "/A/B/").
QVector<NameCandidate> PathCandidates(const QString &fullNameFile, const QString &subDirFile,
                                      bool findRazd, const QString &razdel);

// How a proposal matched, best first. Equal, WordsInOrder and Alike are the rules of
// SameBookOf: such a folder is the candidate's book, and filing the candidate as a new
// name would ask about it. Similar folders are only alike enough to be listed.
enum class ProposalKind {
    Equal,         // an existing folder with the candidate's BookKey
    WordsInOrder,  // an existing folder whose words stand in the candidate in order, or
                   // the other way round (two words at least on the shorter side)
    Alike,         // an existing folder with every word close and the same numbers
    New,           // the candidate itself as a new book folder
    Similar,       // an existing folder whose likeness reaches the threshold
};

struct NameProposal {
    QString root;           // a root folder of the snapshot (empty: the library has none)
    QString folder;         // the book folder's name: as on disk when it exists
    bool exists = false;    // false only for ProposalKind::New
    ProposalKind kind = ProposalKind::New;
    double likeness = 0;    // FuzzyCompare(4, candidate, folder), both as FuzzyText; 0 for New
    NameSource source = NameSource::FileName;  // the most trusted source that proposed it
    unsigned sources = 0;   // bit 1 << int(NameSource) for every source that proposed it
    QString candidate;      // the cleaned candidate text that found it (of that source)
};

// The proposals the New-book dialog opens with, and the library they were
// matched in (the dialog lists a root's books from it instead of the disk).
struct NewBookProposals {
    QVector<NameProposal> list;
    std::shared_ptr<const LibraryFolders> library;
};

struct ProposalOptions {
    double porog = 0.1;     // the fuzzy threshold from 0 to 1 (Options: SpinEditPorog / 1000)
    QString lastRoot;       // the root used last: for a new name that no root resembles
    int most = 9;           // how many proposals at most
};

// The ranked proposals for a document's candidates. Each candidate (cleaned; one that
// leaves no letter is dropped) is compared in each of its Spellings with the folders of
// every root: by BookKey, by its words in order, and by FuzzyCompare at or above porog;
// a folder is proposed only when each of its numbers is among the candidate's. The
// order: kinds as listed above (existing same-book folders before new names, merely
// similar folders after them); within a kind the higher likeness, then the more trusted
// source. A folder or a new name proposed by several candidates is listed once, with
// all their sources. A new name goes under the root that holds most of the folders most
// like it (ties and none: lastRoot when it is a root, else the first root). Gives an
// empty list when stop is set meanwhile.
QVector<NameProposal> ProposeNames(const LibraryFolders &library, const QVector<NameCandidate> &candidates,
                                   const ProposalOptions &options, const std::atomic<bool> *stop = nullptr);

struct SameBookFolder {
    QString root;
    QString folder;  // as on disk
    SameBookRule rule = SameBookRule::None;
};

// Before a new book folder bookName is made: the existing book folder under any root
// that is the same book by SameBookOf, the best rule first (Equal, then WordsInOrder
// with the fewest words besides, then Alike with the highest likeness). Call it only
// when no folder of that name (ignoring letter case) exists under the chosen root.
std::optional<SameBookFolder> FindSameBook(const LibraryFolders &library, const QString &bookName, double porog,
                                           const std::atomic<bool> *stop = nullptr);
