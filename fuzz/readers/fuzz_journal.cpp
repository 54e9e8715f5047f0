// The restore journal's lines: what the Restore tab shows of a line, the bytes it is
// kept as, its marker and the ways of cutting its paths; a line written from two
// paths reads back as those paths.
#include "fileops/RestoreJournal.h"
#include "fuzz/readers/FuzzBytes.h"
#include "platform/TextFiles.h"

#include <QCryptographicHash>

#include <algorithm>
#include <cstdlib>

namespace {
// A file system made up from the line: a path "exists" by a bit of its hash.
bool madeUp(const QByteArray &path, int bit) {
    return (QCryptographicHash::hash(path, QCryptographicHash::Md5).at(0) >> bit) & 1;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    const QByteArray from = in.part(), to = in.part();
    const QByteArray file = in.rest();

    // A file of lines, as the start reads it.
    for (const QByteArray &raw : TextFiles::SplitRawLines(file)) {
        if (raw.contains('\r') || raw.contains('\n'))
            std::abort();
        const QByteArray kept = RestoreJournal::KeptBytes(raw);
        // Kept bytes read as they were kept: what is written back reads the same again.
        if (RestoreJournal::KeptBytes(kept) != kept || RestoreJournal::LineText(kept) != RestoreJournal::LineText(raw))
            std::abort();
        (void)RestoreJournal::MarkerOf(kept);
        const QList<QByteArray> fields = RestoreJournal::Fields(kept);
        const QList<RestoreJournal::Cut> cuts = RestoreJournal::Cuts(kept);
        for (const RestoreJournal::Cut &c : cuts) {
            if (!kept.startsWith(c.from + ';' + c.to + ';'))
                std::abort();
        }
        if (fields.size() >= 2 && cuts.isEmpty())
            std::abort();
        RestoreJournal::Cut chosen;
        const auto isFile = [](const QByteArray &p) { return madeUp(p, 0); };
        const auto exists = [](const QByteArray &p) { return madeUp(p, 0) || madeUp(p, 1); };
        if (RestoreJournal::RestoreCut(kept, &chosen, isFile, exists) &&
            std::none_of(cuts.begin(), cuts.end(), [&](const RestoreJournal::Cut &c) {
                return c.from == chosen.from && c.to == chosen.to;
            }))
            std::abort();
        (void)RestoreJournal::MoveNeverHappened(kept, exists);
    }

    // A line the program writes from two paths without ";" or a line break reads back
    // as exactly those paths and its marker.
    if (from.contains(';') || to.contains(';') || from.contains('\r') || from.contains('\n') ||
        to.contains('\r') || to.contains('\n'))
        return 0;
    const QString marker = (size & 1) ? RestoreJournal::FilingMarker() : RestoreJournal::DeleteMarker();
    const QByteArray line = RestoreJournal::LineBytes(from, to, QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)),
                                                      marker, QLocale::c());
    const QByteArray kept = RestoreJournal::KeptBytes(line);
    const QList<RestoreJournal::Cut> cuts = RestoreJournal::Cuts(kept);
    if (kept != line || cuts.size() != 1 || cuts[0].from != from || cuts[0].to != to ||
        RestoreJournal::MarkerOf(kept) != marker)
        std::abort();
    return 0;
}
