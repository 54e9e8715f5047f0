// The key index of the ISBN database: the lines cut into records and keys, the keys
// sorted in steps, the bisection of a looked-up key; and the arrays' memory hints.
#include "names/IsbnStore.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace IsbnData {

namespace {
// Gives the kernel a hint for the whole units of align bytes within a block; failure
// is harmless.
void AdviseWithin(void *p, std::size_t bytes, std::uintptr_t align, int advice) {
    const std::uintptr_t from = (std::uintptr_t(p) + align - 1) & ~(align - 1);
    const std::uintptr_t to = (std::uintptr_t(p) + bytes) & ~(align - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, advice);
}
}  // namespace

void Prefault(void *p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    if (bytes >= (std::size_t(1) << 16))
        AdviseWithin(p, bytes, page, MADV_POPULATE_WRITE);
#else
    (void)p;
    (void)bytes;
#endif
}

void LargePages(void *p, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
    AdviseWithin(p, bytes, std::uintptr_t(2) << 20, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void Release(void *p, std::size_t bytes) {
    static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    AdviseWithin(p, bytes, page, MADV_DONTNEED);
}

bool Cut::cutLines(const unsigned char *p, const unsigned char *end, const std::function<bool(std::size_t)> &tick) {
    LineBreaks breaks(end);
    auto record = quint32(lines.size());
    const auto key = [&](const unsigned char *k, std::size_t n) {
        bool high;
        keys.push(MakeEntry(keyHash(k, n, &high), record));
        highKeys |= high;
    };
    while (p < end) {
        if (record % 1000 == 0 && !tick(std::size_t(record)))
            return false;
        const unsigned char *next;
        const unsigned char *lineEnd = breaks.cut(p, next);
        const std::size_t length = std::size_t(lineEnd - p);
        lines.push(Line{quint64(p - bytes), quint32(length)});
        bareLines += !ForEachKey(p, length, key);
        ++record;
        p = next;
    }
    return true;
}

void Cut::rekey(std::size_t count) {
    const bool large = keys.large();
    keys.clear();
    keys.reserve(count * 2 + 16, large);
    for (std::size_t r = 0; r < count; ++r)
        ForEachKey(bytes + lines[r].start, lines[r].length, [&](const unsigned char *k, std::size_t n) {
            keys.push(MakeEntry(keyHash(k, n), quint32(r)));
        });
}

QByteArray Cut::folded(const unsigned char *k, std::size_t n) const {
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= k[i];
    if (any < 0x80) {
        QByteArray f(qsizetype(n), Qt::Uninitialized);
        for (std::size_t i = 0; i < n; ++i)
            f[qsizetype(i)] = char(AsciiUpper.t[k[i]]);
        return f;
    }
    return decode(k, n).toUpper().toUtf8();
}

quint32 Cut::keyHash(const unsigned char *k, std::size_t n, bool *highOut) const {
    bool high = false;
    const quint32 hash = KeyHash(k, n, true, &high);
    if (highOut)
        *highOut = high;
    if (!high)
        return hash;
    const QByteArray f = folded(k, n);
    return KeyHash(reinterpret_cast<const unsigned char *>(f.constData()), std::size_t(f.size()), false);
}

void Cut::buildSample() {
    sample.clear();
    for (std::size_t i = 0; i < keys.size(); i += kSampleStep)
        sample.push(keys[i]);
    sample.shrink();
}

qsizetype Cut::find(const QByteArray &key, quint32 hash, const Cut &owner) const {
    const auto *fb = reinterpret_cast<const unsigned char *>(key.constData());
    const std::size_t fn = std::size_t(key.size());
    // Whether a record's line has the key among its own.
    const auto holds = [&](std::size_t record) {
        const Line &l = owner.lines[record];
        bool found = false;
        ForEachKey(owner.bytes + l.start, l.length, [&](const unsigned char *k, std::size_t n) {
            if (found)
                return;
            bool ascii = true;
            for (std::size_t i = 0; i < n && ascii; ++i)
                ascii = k[i] < 0x80;
            if (!ascii) {
                found = owner.folded(k, n) == key;
                return;
            }
            if (n != fn)
                return;
            std::size_t i = 0;
            while (i < n && AsciiUpper.t[k[i]] == fb[i])
                ++i;
            found = i == n;
        });
        return found;
    };
    const KeyEntry probe = MakeEntry(hash, 0);
    const std::size_t block = std::size_t(std::lower_bound(sample.begin(), sample.end(), probe) - sample.begin());
    // Entries before block - 1 are all smaller, and entry block * step is not.
    const KeyEntry *from = keys.begin() + (block == 0 ? 0 : (block - 1) * kSampleStep);
    const KeyEntry *to = keys.begin() + std::min(keys.size(), block * kSampleStep + 1);
    // The entries of that hash, in record order: the first whose line holds the key.
    for (const KeyEntry *at = std::lower_bound(from, to, probe); at != keys.end() && EntryHash(*at) == hash; ++at)
        if (holds(std::size_t(recordBase) + EntryRecord(*at)))
            return qsizetype(recordBase) + EntryRecord(*at);
    return -1;
}

}  // namespace IsbnData

qsizetype IsbnDatabase::Store::findKey(const QByteArray &key, quint32 hash) const {
    // The later parts' records all come after the earlier parts'.
    qsizetype record = find(key, hash, *this);
    for (std::size_t i = 0; record < 0 && i < parts.size(); ++i)
        record = parts[i]->find(key, hash, *this);
    return record;
}

std::size_t IsbnDatabase::Store::keyCount() const {
    std::size_t n = keys.size();
    for (const auto &p : parts)
        n += p->keys.size();
    return n;
}

std::size_t IsbnDatabase::Store::indexBytes() const {
    std::size_t n = keys.capacity() + sample.capacity();
    for (const auto &p : parts)
        n += p->keys.capacity() + p->sample.capacity();
    return n * sizeof(IsbnData::KeyEntry);
}

namespace IsbnData {

namespace {
// Below this many entries a bucket is sorted whole; it fits in the cache then.
constexpr std::size_t kSmallBucket = 256;
// Entries moved or sorted between two steps.
constexpr std::size_t kStepEntries = std::size_t(1) << 20;

class Sorter {
public:
    explicit Sorter(const std::function<bool()> &step) : m_step(step) {}
    // Sorts [b, e), whose entries agree above bit shift + 8.
    bool sort(KeyEntry *b, KeyEntry *e, int shift) {
        const std::size_t n = std::size_t(e - b);
        if (n <= kSmallBucket || shift < 0) {
            std::sort(b, e);
            return done(n);
        }
        std::size_t start[257];
        if (!partition(b, e, shift, start))
            return false;
        for (int d = 0; d < 256; ++d)
            if (start[d + 1] - start[d] > 1 && !sort(b + start[d], b + start[d + 1], shift - 8))
                return false;
        return true;
    }
    // Moves the entries of [b, e) into 256 buckets by the byte at shift; bucket d
    // is [start[d], start[d + 1]).
    bool partition(KeyEntry *b, KeyEntry *e, int shift, std::size_t *start) {
        std::size_t count[256] = {};
        for (const KeyEntry *p = b; p < e; ++p)
            ++count[(*p >> shift) & 255];
        std::size_t next[256];
        start[0] = 0;
        for (int d = 0; d < 256; ++d)
            start[d + 1] = start[d] + count[d];
        std::copy(start, start + 256, next);
        // Each entry swapped straight into its bucket's next free place.
        for (int d = 0; d < 256; ++d) {
            while (next[d] < start[d + 1]) {
                KeyEntry v = b[next[d]];
                int to = int((v >> shift) & 255);
                while (to != d) {
                    std::swap(v, b[next[to]++]);
                    to = int((v >> shift) & 255);
                }
                b[next[d]++] = v;
                if (!done(1))
                    return false;
            }
        }
        return true;
    }

private:
    bool done(std::size_t entries) {
        m_since += entries;
        if (m_since < kStepEntries)
            return true;
        m_since = 0;
        return m_step();
    }
    const std::function<bool()> &m_step;
    std::size_t m_since = 0;
};
}  // namespace

bool SortKeys(PodArray<KeyEntry> &keys, const std::function<bool()> &step, bool alone) {
    Sorter sorter(step);
    KeyEntry *b = keys.begin(), *e = keys.end();
    if (alone || std::size_t(e - b) < (std::size_t(1) << 18))
        return sorter.sort(b, e, 56);
    // A large index: bucketed on its top byte here, the buckets then sorted by a few
    // threads at once; only this one gives the steps, the others stop with it.
    std::size_t start[257];
    if (!sorter.partition(b, e, 56, start))
        return false;
    std::atomic<int> nextBucket{0};
    std::atomic<bool> stopped{false};
    const auto sortBuckets = [&](Sorter &s) {
        for (int d; !stopped.load(std::memory_order_relaxed) && (d = nextBucket++) < 256;)
            if (!s.sort(b + start[d], b + start[d + 1], 48))
                stopped = true;
    };
    const std::function<bool()> others = [&stopped] { return !stopped.load(std::memory_order_relaxed); };
    const unsigned extra = std::min(3u, std::thread::hardware_concurrency() / 4);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < extra; ++t)
        threads.emplace_back([&] {
            Sorter s(others);
            sortBuckets(s);
        });
    sortBuckets(sorter);
    for (std::thread &t : threads)
        t.join();
    return !stopped;
}

}  // namespace IsbnData
