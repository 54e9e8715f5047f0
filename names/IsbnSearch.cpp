// Searching the ISBN database: a key looked up in the index, an expression matched
// against every record's text; and what the database holds, for tests.
#include "names/IsbnStore.h"

#include "names/IsbnRawFilter.h"

#include "textmatch/UnitAdvPoisk.h"

#include "names/IsbnUtf8.h"

#include <QFile>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <cstring>
#include <string.h>
#include <vector>

using namespace IsbnData;

qsizetype IsbnDatabase::FindKey(const QString &key) const {
    if (!m_ready)
        return -1;
    bool ascii = true;
    for (QChar c : key)
        ascii = ascii && c.unicode() < 0x80;
    QByteArray folded;
    if (ascii) {
        folded.resize(key.size());
        for (qsizetype i = 0; i < key.size(); ++i)
            folded[i] = char(AsciiUpper.t[key.at(i).unicode()]);
    } else {
        folded = key.toUpper().toUtf8();
    }
    const quint32 hash = KeyHash(reinterpret_cast<const unsigned char *>(folded.constData()), std::size_t(folded.size()), false);
    return d->findKey(folded, hash);
}

qsizetype IsbnDatabase::LookupRecord(const QString &text) const {
    return FindKey(NormalizeIsbn(text));
}

QString IsbnDatabase::IsbnLookup(const QString &text) const {
    const qsizetype r = LookupRecord(text);
    return r < 0 ? QString() : IsbnRecordText(r);
}

namespace {
// One search expression against record lines of one encoding: the lines whose bytes
// cannot hold what a match needs are passed over unbuilt, the others built upper-cased
// and matched.
class LineMatcher {
public:
    LineMatcher(const QString &expression, const Cut &cut)
        : m_prepared(expression.toUpper()), m_cut(cut), m_upperTable(UpperTable()), m_filter(m_prepared, cut.utf8, cut.supplementary),
          m_filtered(m_filter.Active()) {}

    // Whether the line may match, asked in file order (see IsbnRawFilter::MayMatch).
    bool mayMatch(const unsigned char *begin, const unsigned char *end, const unsigned char *horizon) {
        return !m_filtered || m_filter.MayMatch(begin, end, horizon);
    }
    // After mayMatch said no: where the next line that may match holds its match.
    const unsigned char *nextCandidate(const unsigned char *horizon) const {
        const unsigned char *next = m_filtered ? m_filter.NextCandidate() : horizon;
        return next ? next : horizon;
    }
    bool matches(const unsigned char *line, std::size_t length) {
        const std::size_t room = length + 16;
        if (m_upper.size() < room)
            m_upper.resize(room);
        // The upper-cased text is built directly; the text as shown only for a match.
        bool simple = true;
        const auto span = m_cut.lineText(line, length, m_upper.data(), m_upperTable, simple);
        if (simple)
            return m_prepared.Matches(
                QString::fromRawData(reinterpret_cast<const QChar *>(span.first), qsizetype(span.second - span.first)));
        return m_prepared.Matches(text(line, length).toUpper());
    }
    QString text(const unsigned char *line, std::size_t length) {
        if (m_shown.size() < length + 16)
            m_shown.resize(length + 16);
        bool simple = true;
        const auto span = m_cut.lineText(line, length, m_shown.data(), nullptr, simple);
        return QString(reinterpret_cast<const QChar *>(span.first), qsizetype(span.second - span.first));
    }

private:
    const PreparedSearchExpression m_prepared;
    const Cut &m_cut;
    const char16_t *m_upperTable;
    IsbnRawFilter m_filter;
    const bool m_filtered;
    std::vector<char16_t> m_upper, m_shown;
};

// The start of the line that holds at: just after the last line break before it.
const unsigned char *lineStartOf(const unsigned char *from, const unsigned char *at) {
    const auto *lf = static_cast<const unsigned char *>(memrchr(from, '\n', std::size_t(at - from)));
    const unsigned char *after = lf ? lf + 1 : from;
    const auto *cr = static_cast<const unsigned char *>(memrchr(after, '\r', std::size_t(at - after)));
    return cr ? cr + 1 : after;
}
}  // namespace

void IsbnDatabase::SearchIsbnDatabase(const QString &expression,
                                      const std::function<void(const QString &)> &matched,
                                      const SearchProgress &progress, const std::atomic<bool> *stop) const {
    SearchIsbnRecords(
        expression,
        [&](std::uint32_t record) {
            if (matched)
                matched(IsbnRecordText(qsizetype(record)));
        },
        progress, stop);
}

void IsbnDatabase::SearchIsbnRecords(const QString &expression, const std::function<void(std::uint32_t)> &matched,
                                     const SearchProgress &progress, const std::atomic<bool> *stop) const {
    LineMatcher matcher(expression, *d);
    m_lastExamined = 0;
    const unsigned char *horizon = nullptr;  // the end of the last line of the progress step
    for (std::size_t r = 0; r < d->lines.size(); ++r) {
        const Line &line = d->lines[r];
        if (r % 500 == 0) {
            const Line &last = d->lines[std::min(d->lines.size(), r + 500) - 1];
            horizon = d->bytes + last.start + last.length;
        }
        const unsigned char *begin = d->bytes + line.start;
        bool hit = false;
        if (matcher.mayMatch(begin, begin + line.length, horizon)) {
            ++m_lastExamined;
            hit = matcher.matches(begin, line.length);
        }
        if (hit && matched)
            matched(std::uint32_t(r));
        if (r % 500 == 0) {
            if (progress)
                progress(qsizetype(r));
            if (Stopped(stop))
                return;
        }
    }
}

namespace {
// The texts of the matching lines of [p, end), whole lines of the file, in order, in
// UTF-8, each followed by LF.
// One matcher goes through the parts of one thread, in file order.
void searchLines(LineMatcher &matcher, const unsigned char *p, const unsigned char *end, QByteArray &texts) {
    // The lines as the load cuts them, each looked at only when it may match: the
    // filter says where the next may, and the lines before it are passed over whole.
    LineBreaks breaks(end);
    while (p < end) {
        const unsigned char *next;
        const unsigned char *lineEnd = breaks.cut(p, next);
        const std::size_t length = std::size_t(lineEnd - p);
        if (matcher.mayMatch(p, lineEnd, end)) {
            if (matcher.matches(p, length)) {
                texts += matcher.text(p, length).toUtf8();
                texts += '\n';
            }
            p = next;
            continue;
        }
        const unsigned char *candidate = matcher.nextCandidate(end);
        p = candidate >= end ? end : std::max(next, lineStartOf(next, candidate));
    }
}
}  // namespace

bool SearchIsbnFile(const QString &fileName, const QString &expression,
                    const std::function<void(QByteArrayView lines)> &write, QString *error,
                    qsizetype *noRecordLines) {
    if (error)
        error->clear();
    QFile f(fileName);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // The file mapped, or where it cannot be (a pipe, say) read whole.
    QByteArray read;
    const unsigned char *data = nullptr;
    std::size_t size = 0;
    if (!f.isSequential() && f.size() > 0) {
        data = f.map(0, f.size());
        size = std::size_t(f.size());
    }
    if (!data) {
        read = f.readAll();
        if (f.error() != QFileDevice::NoError) {
            if (error)
                *error = f.errorString();
            return false;
        }
        data = reinterpret_cast<const unsigned char *>(read.constData());
        size = std::size_t(read.size());
    }
    Cut cut;
    cut.bytes = const_cast<unsigned char *>(data);
    cut.size = size;
    cut.utf8 = CheckUtf8Parallel(data, size, &cut.supplementary);
    std::size_t from = 0;
    if (cut.utf8 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        from = 3;
    // The file in parts of whole lines, searched by several threads at once; each
    // part's texts are handed on in file order as soon as the parts before are.
    constexpr std::size_t kPart = std::size_t(4) << 20;
    std::vector<std::size_t> bounds{from};
    while (bounds.back() < size)
        bounds.push_back(LineBoundaryAfter(data, std::min(size, bounds.back() + kPart), size));
    const std::size_t parts = bounds.size() - 1;
    std::vector<QByteArray> found(parts);
    std::vector<char> done(parts, 0);
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t nextPart = 0, handed = 0;
    const std::size_t inFlight = 16;  // parts searched ahead of those handed on, at most
    const auto work = [&] {
        LineMatcher matcher(expression, cut);
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            changed.wait(lock, [&] { return nextPart >= parts || nextPart < handed + inFlight; });
            if (nextPart >= parts)
                return;
            const std::size_t i = nextPart++;
            lock.unlock();
            QByteArray texts;
            searchLines(matcher, data + bounds[i], data + bounds[i + 1], texts);
            lock.lock();
            found[i].swap(texts);
            done[i] = 1;
            changed.notify_all();
        }
    };
    const unsigned threads = parts < 2 ? 0 : std::min<unsigned>(unsigned(parts), std::max(1u, std::min(std::thread::hardware_concurrency(), 8u)));
    std::vector<std::thread> searchers;
    for (unsigned t = 0; t < threads; ++t)
        searchers.emplace_back(work);
    if (threads == 0 && parts == 1) {
        LineMatcher matcher(expression, cut);
        searchLines(matcher, data + bounds[0], data + bounds[1], found[0]);
        done[0] = 1;
    }
    for (std::size_t i = 0; i < parts; ++i) {
        QByteArray texts;
        {
            std::unique_lock<std::mutex> lock(mutex);
            changed.wait(lock, [&] { return done[i] != 0; });
            texts.swap(found[i]);
            handed = i + 1;
            changed.notify_all();
        }
        if (write && !texts.isEmpty())
            write(texts);
    }
    for (std::thread &t : searchers)
        t.join();
    // One ";" anywhere makes its line a record; a database has one in its first line.
    if (noRecordLines)
        *noRecordLines = std::memchr(data + from, ';', size - from)
                             ? -1
                             : qsizetype(CountLines(data + from, data + size));
    return true;
}

QStringList IsbnDatabase::IndexKeys(qsizetype record) const {
    QStringList keys;
    if (!m_ready || record < 0 || record >= RecordCount())
        return keys;
    const Line &l = d->lines[std::size_t(record)];
    ForEachKey(d->bytes + l.start, l.length, [&](const unsigned char *k, std::size_t n) {
        bool ascii = true;
        for (std::size_t i = 0; i < n; ++i)
            ascii = ascii && k[i] < 0x80;
        keys << (ascii ? d->decode(k, n) : QString::fromUtf8(d->folded(k, n)));
    });
    return keys;
}

std::size_t IsbnDatabase::MemoryBytes() const {
    return d->size + d->lines.capacity() * sizeof(Line) + d->indexBytes();
}
