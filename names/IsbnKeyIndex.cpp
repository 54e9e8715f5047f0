// The key index of the ISBN database: the lines cut into records and keys, the keys
// sorted in steps, the bisection of a looked-up key; and the arrays' memory hints.
#include "names/IsbnStore.h"

#include <QVarLengthArray>

#include <algorithm>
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

bool Cut::cutLines(const unsigned char *p, const unsigned char *end, const std::function<bool(std::size_t)> &tick) {
    // Room for short lines with two keys each, taken only as it is used.
    lines.reserve(std::size_t(end - p) / 64 + 16);
    keys.reserve(std::size_t(end - p) / 32 + 16);
    LineBreaks breaks(end);
    quint32 record = 0;
    while (p < end) {
        if (record % 1000 == 0 && !tick(std::size_t(record)))
            return false;
        const unsigned char *next;
        const unsigned char *lineEnd = breaks.cut(p, next);
        const std::size_t length = std::size_t(lineEnd - p);
        lines.push(Line{quint64(p - bytes), quint32(length)});

        // Field 1 and its keys.
        const void *semi = std::memchr(p, ';', length);
        const std::size_t keyLen = semi ? std::size_t(static_cast<const unsigned char *>(semi) - p) : 0;
        bareLines += !semi;
        const unsigned char *k = p;
        std::size_t left = keyLen;
        if (!std::memchr(k, ',', left)) {
            addKey(p, k, left, record);
        } else {
            while (left > 0) {
                const void *comma = std::memchr(k, ',', left);
                if (!comma) {
                    addKey(p, k, left, record);
                    break;
                }
                const std::size_t n = std::size_t(static_cast<const unsigned char *>(comma) - k);
                addKey(p, k, n, record);
                k += n + 1;
                left -= n + 1;
            }
        }
        ++record;
        p = next;
    }
    return true;
}

void Cut::addKey(const unsigned char *line, const unsigned char *k, std::size_t n, quint32 record) {
    KeyEntry e;
    e.record = record;
    unsigned char any = 0;
    for (std::size_t i = 0; i < n; ++i)
        any |= k[i];
    const std::size_t inLine = std::size_t(k - line);
    if (any < 0x80 && n <= 0xFFFF && inLine <= 0x7FFF) {
        e.ref = quint32(inLine << 16) | quint32(n);
        PackPrefix(k, n, e.hi, e.lo);
    } else {
        const QByteArray folded = any < 0x80 ? QByteArray(reinterpret_cast<const char *>(k), qsizetype(n))
                                             : decode(k, n).toUpper().toUtf8();
        e.ref = quint32(arenaRefs.size()) | ArenaFlag;
        arenaRefs.push(ArenaRef{quint64(arena.size()), quint32(folded.size())});
        arena.append(folded);
        PackPrefix(reinterpret_cast<const unsigned char *>(folded.constData()), std::size_t(folded.size()),
                   e.hi, e.lo);
    }
    keys.push(e);
}

void Cut::buildSample() {
    sample.clear();
    for (std::size_t i = 0; i < keys.size(); i += kSampleStep)
        sample.push(keys[i]);
    sample.shrink();
}

// The folded form of a looked-up key, and its entry for the bisection.
qsizetype Cut::find(const QString &key) const {
    bool ascii = true;
    for (QChar c : key)
        ascii = ascii && c.unicode() < 0x80;
    QVarLengthArray<unsigned char, 64> asciiKey;
    QByteArray folded;
    const unsigned char *fb;
    std::size_t fn;
    if (ascii) {
        asciiKey.resize(key.size());
        for (qsizetype i = 0; i < key.size(); ++i)
            asciiKey[i] = static_cast<unsigned char>(key.at(i).unicode());
        fb = asciiKey.constData();
        fn = std::size_t(asciiKey.size());
    } else {
        folded = key.toUpper().toUtf8();
        fb = reinterpret_cast<const unsigned char *>(folded.constData());
        fn = std::size_t(folded.size());
    }
    KeyEntry probe;
    PackPrefix(fb, fn, probe.hi, probe.lo);
    auto cmp = [&](const KeyEntry &e) {
        if (e.hi != probe.hi)
            return e.hi < probe.hi ? -1 : 1;
        if (e.lo != probe.lo)
            return e.lo < probe.lo ? -1 : 1;
        const std::size_t len = keyLength(e);
        if (len <= 16 && fn <= 16)
            return len < fn ? -1 : (len > fn ? 1 : 0);
        return CompareKeyBytes(keyBytes(e), len, fb, fn, 16);
    };
    const auto smaller = [&](const KeyEntry &e, const KeyEntry &) { return cmp(e) < 0; };
    const std::size_t block =
        std::size_t(std::lower_bound(sample.begin(), sample.end(), probe, smaller) - sample.begin());
    // Entries before block - 1 are all smaller, and entry block * step is not.
    const KeyEntry *from = keys.begin() + (block == 0 ? 0 : (block - 1) * kSampleStep);
    const KeyEntry *to = keys.begin() + std::min(keys.size(), block * kSampleStep + 1);
    const KeyEntry *at = std::lower_bound(from, to, probe, smaller);
    if (at != keys.end() && cmp(*at) == 0)
        return at->record;
    return -1;
}

bool SortKeys(Cut &c, const std::function<bool()> &yield) {
    const auto less = [&c](const KeyEntry &a, const KeyEntry &b) { return c.before(a, b); };
    const std::size_t n = c.keys.size();
    for (std::size_t i = 0; i < n; i += kSortRun) {
        std::sort(c.keys.begin() + i, c.keys.begin() + std::min(n, i + kSortRun), less);
        if (!yield())
            return false;
    }
    if (n <= kSortRun)
        return true;
    // Its pages are touched by the merges themselves, between the steps: mapped in one
    // go they made the longest stretch between two progress steps.
    PodArray<KeyEntry> other;
    other.resizeUninitialized(n);
    KeyEntry *src = c.keys.data(), *dst = other.data();
    std::size_t budget = kMergeStep;
    for (std::size_t width = kSortRun; width < n; width *= 2) {
        for (std::size_t i = 0; i < n; i += 2 * width) {
            const KeyEntry *a = src + i, *ae = src + std::min(n, i + width);
            const KeyEntry *b = ae, *be = src + std::min(n, i + 2 * width);
            KeyEntry *out = dst + i;
            while (a < ae || b < be) {
                KeyEntry *stop = out + budget;
                while (out < stop && a < ae && b < be)
                    *out++ = less(*b, *a) ? *b++ : *a++;
                while (out < stop && a < ae)
                    *out++ = *a++;
                while (out < stop && b < be)
                    *out++ = *b++;
                budget = std::size_t(stop - out);
                if (budget == 0) {
                    if (!yield())
                        return false;
                    budget = kMergeStep;
                }
            }
        }
        std::swap(src, dst);
    }
    if (src != c.keys.data())
        c.keys.swap(other);
    return true;
}

}  // namespace IsbnData
