// The document list scan: the walk (DocumentWalk) with the window's texts, progress
// and filter.
#include "browse/UnitFindFiles.h"

#include "browse/DocumentWalk.h"
#include "platform/NativeNames.h"
#include "platform/SideFileNames.h"
#include "platform/StepSeam.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QFile>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

QStringList SplitExtensionList(const QString &text) {
    QStringList entries;
    QString rest = text.trimmed();
    // A ";" at the end leaves rest empty and ends the loop, so it adds no entry: "*.pdf;" is cut
    // at 5 and mid(6) is "". An empty entry at the front or in the middle is kept.
    while (!rest.isEmpty()) {
        const int semi = rest.indexOf(QLatin1Char(';'));
        if (semi < 0) {
            entries << rest;
            break;
        }
        entries << rest.left(semi);
        rest = rest.mid(semi + 1);
    }
    return entries;
}

namespace {
// A text's code points, as the walk takes masks (a lone surrogate is U+FFFD).
std::u32string codePoints(const QString &text) {
    const QList<uint> points = text.toUcs4();
    return std::u32string(points.begin(), points.end());
}
}  // namespace

bool MaskMatches(const QString &mask, const QByteArray &name) {
    return DocumentWalk::Mask(codePoints(mask)).Matches(name.constData(), size_t(name.size()));
}

void FindFilesByMask(const QString &folder, const QString &mask, QStringList &found) {
    // The folder's files that match, side files included: the walk of one folder.
    if (mask.isEmpty())
        return;
    const DocumentWalk::Mask m(codePoints(mask));
    for (const std::string &name : DocumentWalk::FolderFiles(NativeNames::PathBytes(folder).toStdString(), m))
        found << folder + NativeNames::Display(QByteArray(name.data(), qsizetype(name.size())));
}

bool IsSideFileName(const QString &path) {
    for (const char *side : SideFileNames::kSuffixes)
        if (path.endsWith(QLatin1String(side), Qt::CaseInsensitive))
            return true;
    return false;
}

ScannedPaths ScanDocumentPaths(const ScanRequest &r, const ScanProgress *progress) {
    std::vector<DocumentWalk::Mask> masks;
    // MaskList trims each entry and drops the empty ones, which SplitExtensionList does not.
    for (const std::u32string &mask : DocumentWalk::MaskList(codePoints(r.masks)))
        masks.emplace_back(mask);
    DocumentWalk::Progress told;
    if (progress) {
        told.report = progress->report;
        told.cancel = progress->cancel;
    }
    told.folderRead = [] { StepSeam::Reach("folder read"); };
    std::vector<DocumentWalk::Block> blocks =
        DocumentWalk::Walk(NativeNames::PathBytes(r.dir).toStdString(), masks, r.subdirs, &told);
    ScannedPaths all;
    all.reserveBlocks(blocks.size());
    for (DocumentWalk::Block &block : blocks)
        all.append(std::move(block));
    // The paths have moved to all; the emptied shells go before the filter builds its second list.
    blocks.clear();
    blocks.shrink_to_fit();
    if (!r.filterOn)
        return all;
    // The filter sees the full path as the user sees it.
    const PreparedSearchExpression expression(r.filter.toUpper());
    const QString shownDir = NativeNames::Shown(r.dir);
    ScannedPaths kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QByteArrayView p = all.at(i);
        // Both sides are upper-cased, so letter case does not count. The entry begins with "/", so
        // "/books" and "/sub/a.pdf" are tested as "/BOOKS/SUB/A.PDF". p only points into all;
        // append copies its bytes into kept.
        if (expression.Matches((shownDir + NativeNames::Display(p.toByteArray())).toUpper()))
            kept.append(p.data(), size_t(p.size()));
    }
    return kept;
}

QByteArrayView ScannedPaths::at(qsizetype i) const {
    // Finds the first block that starts after i; the one before it holds path i. With blocks
    // starting at 0, 3 and 5, i = 4 gives the block at 3 and j = 1; ends {4, 9} there make it
    // bytes 4 to 8. i must lie in 0 to size() - 1, and the view lasts only until the list is
    // changed or destroyed.
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), i,
                                        [](qsizetype index, const Stored &b) { return index < b.first; });
    const Stored &s = *(after - 1);
    const size_t j = size_t(i - s.first);
    const uint32_t from = j == 0 ? 0 : s.block.ends[j - 1];
    return QByteArrayView(s.block.bytes.data() + from, qsizetype(s.block.ends[j] - from));
}

void ScannedPaths::append(const char *bytes, size_t n) {
    // Ends are 32-bit offsets, so a block that would grow past UINT32_MAX bytes is left as it is
    // and a new one begins, its first path numbered m_count.
    if (m_blocks.empty() || m_blocks.back().block.bytes.size() + n > UINT32_MAX)
        m_blocks.push_back(Stored{Block{}, m_count});
    Block &b = m_blocks.back().block;
    b.bytes.append(bytes, n);
    b.ends.push_back(uint32_t(b.bytes.size()));
    ++m_count;
}

void ScannedPaths::append(Block &&block) {
    if (block.ends.empty())
        return;
    // Counted before the move, which takes the ends out of block.
    const qsizetype n = qsizetype(block.ends.size());
    m_blocks.push_back(Stored{std::move(block), m_count});
    m_count += n;
}

QList<DocumentEntry> ScanDocumentEntries(const ScanRequest &r, const ScanProgress *progress) {
    const ScannedPaths paths = ScanDocumentPaths(r, progress);
    QList<DocumentEntry> found;
    found.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QByteArray bytes = paths.at(i).toByteArray();
        if (NativeNames::IsPlain(bytes))
            found << DocumentEntry{QString::fromUtf8(bytes), QByteArray()};
        else
            found << DocumentEntry{NativeNames::Display(bytes), bytes};
    }
    return found;
}

QStringList ScanDocuments(const ScanRequest &r) {
    QStringList texts;
    for (const DocumentEntry &e : ScanDocumentEntries(r))
        texts << e.text;
    return texts;
}

QString GroupedSize(qint64 bytes) {
    QString digits = QString::number(bytes);
    const int sign = digits.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Goes from the right, so a blank put in does not shift the places still to come: "1234567"
    // gets blanks at 4 and then at 1. Stopping at sign keeps "-123" from becoming "- 123".
    for (int i = digits.size() - 3; i > sign; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

QString FileSizeText(const QString &path) {
    struct stat st;
    // stat() follows links, so a path that is a link to the document, as TextPath may give, yields
    // the document's own size; folders and missing files yield an empty text.
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return GroupedSize(static_cast<qint64>(st.st_size));
}
