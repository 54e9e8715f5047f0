// The ISBN database's reader: a file cut into records and keys, record texts, key
// look-ups, and a search whose byte filter must pass over no record that matches.
#include "fuzz/readers/FuzzBytes.h"
#include "names/IsbnDatabase.h"
#include "textmatch/UnitAdvPoisk.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    const unsigned char flags = in.byte();
    const QString expression = QString::fromUtf8(in.part());
    IsbnDatabase db;
    // Now and then the load in two parts on two threads.
    db.SetSplitThreshold((flags & 1) ? 1 : std::size_t(1) << 40);
    db.LoadBytes(in.rest());
    const qsizetype records = db.RecordCount();
    if (records < 0 || db.KeyCount() < 0 || !db.Ready())
        std::abort();
    const PreparedSearchExpression prepared(expression.toUpper());
    QStringList expected;
    for (qsizetype r = 0; r < records; ++r) {
        const QString text = db.IsbnRecordText(r);
        if (prepared.Matches(text.toUpper()))
            expected << text;
        if (r < 32) {
            for (const QString &key : db.IndexKeys(r)) {
                const qsizetype found = db.FindKey(key);
                if (found < 0 || found > r)  // the earliest record with that key
                    std::abort();
            }
        }
    }
    QStringList hits;
    db.SearchIsbnDatabase(expression, [&](const QString &text) { hits << text; });
    if (hits != expected)
        std::abort();
    (void)db.IsbnLookup(expression);
    (void)NormalizeIsbn(expression);
    return 0;
}
