#pragma once
// The document list scan: plain file-system walks, no window needed.
#include "browse/DocumentWalk.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Paths use "/" as the separator; a folder path given here ends with "/".

// The mask list of the extensions setting: ";"-separated entries, the text trimmed
// first; "*.pdf;*.djvu;" gives two entries, "*.pdf;;*.djvu" three, "" none.
QStringList SplitExtensionList(const QString &text);

// Whether a file name (the file system's bytes) matches the wildcard mask ("*", "?"),
// ignoring letter case: the test FindFilesByMask applies to each name.
bool MaskMatches(const QString &mask, const QByteArray &name);

// Appends folder + name (folder a path text, the name as shown) for every plain, non-hidden file of the folder whose whole
// name matches the wildcard mask ("*", "?"), ignoring letter case. Each folder's
// names come sorted ignoring letter case, then by exact name. A folder that is
// missing or unreadable appends nothing.
void FindFilesByMask(const QString &folder, const QString &mask, QStringList &found);

// Whether the file name ends in a side-file suffix (SideFileNames, any letter case):
// such files are never documents.
bool IsSideFileName(const QString &path);

// What the refresh of the document list needs, read from the Options tab.
struct ScanRequest {
    QString dir;      // the documents folder, a path text (NativeNames::PathText)
    QString masks;    // the extensions text
    bool subdirs = false;
    bool filterOn = false;
    QString filter;   // the filter expression
};

// The entries of the document list for the request: grouped by mask, side files
// dropped, filtered on the upper-cased full path, each relative to the folder
// and beginning with "/".
QStringList ScanDocuments(const ScanRequest &request);

// The same entries, each with the exact bytes of its path below the folder where the
// text does not say them (a name that is not UTF-8 is shown decoded, but reached by
// its bytes); empty where the text's UTF-8 is the path.
struct DocumentEntry {
    QString text;
    QByteArray bytes;
};
// What a long scan tells while it walks, and how it is stopped; both are used from
// the thread that scans.
struct ScanProgress {
    // After each folder read: the folders read and the files found so far.
    std::function<void(qint64 folders, qint64 files)> report;
    // Set from any thread: the scan stops before the next folder, its entries unfinished.
    const std::atomic<bool> *cancel = nullptr;
};
QList<DocumentEntry> ScanDocumentEntries(const ScanRequest &request, const ScanProgress *progress = nullptr);

// The entries of the document list as the file system's bytes, each relative to the
// folder and beginning with "/": what a long list costs is about the bytes of its paths.
// They are kept in blocks, each a run of paths one after another (a folder's matches
// of one mask, as the walk made them), so that the list is never copied to be made.
class ScannedPaths {
public:
    qsizetype size() const { return m_count; }
    QByteArrayView at(qsizetype i) const;
    // One more path, at the end of the last block.
    void append(const char *bytes, size_t n);
    // A block of paths: their bytes one after another, and where each of them ends.
    using Block = DocumentWalk::Block;
    // Takes the block's paths over as the next ones.
    void append(Block &&block);
    void reserveBlocks(size_t blocks) { m_blocks.reserve(blocks); }

private:
    struct Stored {
        Block block;
        qsizetype first;  // the index of its first path
    };
    std::vector<Stored> m_blocks;
    qsizetype m_count = 0;
};
// The walk behind both: each folder read once for all masks, the folders below the
// documents folder read by several threads at once; the order is the list's all the same.
ScannedPaths ScanDocumentPaths(const ScanRequest &request, const ScanProgress *progress = nullptr);

// A byte count with digits grouped by three, groups separated by one blank:
// 0, 999, 1 000, 1 234 567.
QString GroupedSize(qint64 bytes);

// The size text of the window title: the grouped size of the plain file at path,
// empty when there is none.
QString FileSizeText(const QString &path);
