// Searching the ISBN database: a key looked up in the index, an expression matched
// against every record's text; and what the database holds, for tests.
#include "names/IsbnStore.h"

#include "names/IsbnRawFilter.h"

#include "textmatch/UnitAdvPoisk.h"

#include <algorithm>
#include <vector>

using namespace IsbnData;

qsizetype IsbnDatabase::FindKey(const QString &key) const {
    if (!m_ready)
        return -1;
    return d->find(key);
}

qsizetype IsbnDatabase::LookupRecord(const QString &text) const {
    return FindKey(NormalizeIsbn(text));
}

QString IsbnDatabase::IsbnLookup(const QString &text) const {
    const qsizetype r = LookupRecord(text);
    return r < 0 ? QString() : IsbnRecordText(r);
}

void IsbnDatabase::SearchIsbnDatabase(const QString &expression,
                                      const std::function<void(const QString &)> &matched,
                                      const SearchProgress &progress, const std::atomic<bool> *stop) const {
    const PreparedSearchExpression prepared(expression.toUpper());
    const char16_t *upperTable = UpperTable();
    // Lines whose bytes cannot hold what a match needs are skipped unbuilt.
    IsbnRawFilter filter(prepared, d->utf8);
    const bool filtered = filter.Active();
    m_lastExamined = 0;
    std::vector<char16_t> upper;
    const unsigned char *horizon = nullptr;  // the end of the last line of the progress step
    for (std::size_t r = 0; r < d->lines.size(); ++r) {
        const Line &line = d->lines[r];
        if (r % 500 == 0) {
            const Line &last = d->lines[std::min(d->lines.size(), r + 500) - 1];
            horizon = d->bytes + last.start + last.length;
        }
        bool hit = false;
        if (!filtered || filter.MayMatch(d->bytes + line.start, d->bytes + line.start + line.length, horizon)) {
            ++m_lastExamined;
            const std::size_t room = line.length + 16;
            if (upper.size() < room)
                upper.resize(room);
            // The upper-cased text is built directly; the text as shown only for a match.
            bool simple = true;
            const auto span = d->recordText(r, upper.data(), upperTable, simple);
            const qsizetype n = qsizetype(span.second - span.first);
            if (simple)
                hit = prepared.Matches(QString::fromRawData(reinterpret_cast<const QChar *>(span.first), n));
            else
                hit = prepared.Matches(IsbnRecordText(qsizetype(r)).toUpper());
        }
        if (hit && matched)
            matched(IsbnRecordText(qsizetype(r)));
        if (r % 500 == 0) {
            if (progress)
                progress(qsizetype(r));
            if (Stopped(stop))
                return;
        }
    }
}

QStringList IsbnDatabase::IndexKeys(qsizetype record) const {
    QStringList keys;
    if (!m_ready)
        return keys;
    for (const KeyEntry &e : d->keys) {
        if (qsizetype(e.record) != record)
            continue;
        const auto *k = reinterpret_cast<const char *>(d->keyBytes(e));
        const qsizetype n = qsizetype(d->keyLength(e));
        keys << ((e.ref & ArenaFlag) ? QString::fromUtf8(k, n) : d->decode(d->keyBytes(e), std::size_t(n)));
    }
    return keys;
}

std::size_t IsbnDatabase::MemoryBytes() const {
    return d->size + d->lines.capacity() * sizeof(Line) + d->keys.capacity() * sizeof(KeyEntry) +
           d->arenaRefs.capacity() * sizeof(ArenaRef) +
           std::size_t(d->arena.capacity());
}
