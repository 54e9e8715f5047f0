// Loading the ISBN database: the file cut into as many parts as there are cores, each
// read, checked, cut into lines and indexed on a thread of its own, the parts' lines
// then joined while each sorts its own index.
#include "names/IsbnStore.h"
#include "names/IsbnUtf8.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

namespace IsbnData {

namespace {
class IsbnTexts {
    Q_DECLARE_TR_FUNCTIONS(IsbnDatabase)
};

// One part of a load: its span of the file and what its thread found there.
struct PartWork {
    std::size_t from = 0, to = 0;
    std::atomic<std::size_t> lines{0};  // lines cut so far
    std::size_t read = 0;               // bytes of the span read
    int readError = 0;
    bool utf8 = true;
    bool bom = false;  // a UTF-8 byte order mark at the file's start was passed over
};

// The end of the last whole line of data[from, avail): a CR at its very end may be
// the first half of a CR LF pair, so it ends no line yet.
std::size_t LastLineEnd(const unsigned char *data, std::size_t from, std::size_t avail) {
    for (std::size_t i = avail; i > from; --i) {
        const unsigned char c = data[i - 1];
        if (c == '\n' || (c == '\r' && i < avail))
            return i;
    }
    return from;
}

// Where the part of a file after mid begins (see LineBoundaryAfter), read into data
// from fd as far as needed; size at the file's end, a read error in *error.
std::size_t LineBoundaryInFile(int fd, unsigned char *data, std::size_t mid, std::size_t size, int *error) {
    constexpr std::size_t kWindow = std::size_t(64) << 10;
    std::size_t scan = mid, readTo = mid;
    while (readTo < size) {
        const ssize_t n = ::pread(fd, data + readTo, std::min(kWindow, size - readTo), off_t(readTo));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n < 0)
                *error = errno;
            return size;
        }
        readTo += std::size_t(n);
        const std::size_t at = LineBoundaryAfter(data, scan, readTo);
        if (at < readTo || readTo == size || data[readTo - 1] == '\n')
            return at;
        scan = data[readTo - 1] == '\r' ? readTo - 1 : readTo;  // CR: is an LF next?
    }
    return size;
}

// Cuts the part into c a chunk at a time, while the chunk is in the cache: read from
// fd first when fd >= 0, checked for UTF-8, its whole lines cut and their keys
// indexed. tick comes every chunk and every 1000 lines; false stops the cut.
bool CutPart(Cut &c, PartWork &w, int fd, const std::function<bool()> &tick) {
    constexpr std::size_t kChunk = std::size_t(256) << 10;
    unsigned char *data = c.bytes;
    // A part of a large file keeps its arrays in large pages; one of a mid-sized
    // file's many parts in small ones, mapped a little at a time.
    const bool large = w.to - w.from >= (std::size_t(64) << 20);
    c.lines.reserve((w.to - w.from) / 64 + 16, large);
    c.keys.reserve((w.to - w.from) / 32 + 16, large);
    Utf8Follower check{w.from};
    std::size_t avail = w.from, cut = w.from;
    const std::function<bool(std::size_t)> lineTick = [&](std::size_t records) {
        w.lines.store(records, std::memory_order_release);
        return tick();
    };
    while (avail < w.to) {
        const std::size_t want = std::min(w.to - avail, kChunk);
        if (fd >= 0) {
            const ssize_t n = ::pread(fd, data + avail, want, off_t(avail));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    w.readError = errno;
                break;  // the file is shorter than it was
            }
            avail += std::size_t(n);
        } else {
            avail += want;
        }
        check.follow(data, avail);
        // Passed over while the file may be UTF-8; taken back later if it is not.
        if (cut == 0 && avail >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF) {
            cut = 3;
            w.bom = true;
        }
        const std::size_t end = avail == w.to ? w.to : LastLineEnd(data, cut, avail);
        if (end > cut && !c.cutLines(data + cut, data + end, lineTick))
            return false;
        cut = std::max(cut, end);
        w.lines.store(c.lines.size(), std::memory_order_release);
        if (!tick())
            return false;
    }
    w.read = avail - w.from;
    w.utf8 = check.valid && CheckUtf8(data, check.checked, avail, true) == qint64(avail);
    return true;
}

}  // namespace

// The threads of a load: each runs task(i) for its own i while the loading thread
// keeps to its progress steps. They are stopped and joined before the data they work
// on goes away.
class LoadWorkers {
public:
    ~LoadWorkers() { stop(); }
    void run(unsigned n, const std::function<void(unsigned)> &task) {
        join();
        m_cancel = false;
        m_failed = false;
        m_left = n;
        for (unsigned i = 0; i < n; ++i)
            m_threads.emplace_back([this, task, i] {
                try {
                    task(i);
                } catch (...) {
                    m_failed = true;
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    --m_left;
                }
                m_cv.notify_all();
            });
    }
    // Waits for the tasks, calling step() every 20 ms meanwhile; false as soon as
    // step() returns false (the load is to stop; the tasks may still be running until
    // stop()). A failed task is lack of memory.
    bool wait(const std::function<bool()> &step) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_cv.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_left == 0; });
                if (m_left == 0)
                    break;
            }
            if (!step())
                return false;
        }
        join();
        if (m_failed)
            throw std::bad_alloc();
        return true;
    }
    void stop() {
        m_cancel = true;
        join();
    }
    bool cancelled() const { return m_cancel.load(std::memory_order_relaxed); }

private:
    void join() {
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }
    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    unsigned m_left = 0;
    std::atomic<bool> m_failed{false};
    std::atomic<bool> m_cancel{false};
};

}  // namespace IsbnData

using namespace IsbnData;

IsbnDatabase::Store::Store() = default;

IsbnDatabase::Store::~Store() {
    if (workers)
        workers->stop();
    std::free(bytes);
}

LoadWorkers &IsbnDatabase::Store::loadWorkers() {
    if (!workers)
        workers = std::make_unique<LoadWorkers>();
    return *workers;
}

IsbnDatabase::Store::Built IsbnDatabase::Store::build(int fd, std::size_t splitThreshold, const LoadProgress &progress,
                                                      const std::atomic<bool> *stop, int *readError) {
    lines.clear();
    keys.clear();
    sample.clear();
    bareLines = 0;
    highKeys = false;
    parts.clear();
    const auto alive = [&] { return !Stopped(stop); };
    // A large file is cut in parts at line boundaries, as many as there are cores, but
    // of 4 times the threshold at least (16 MB): smaller parts gained nothing that
    // could be measured. A mid-sized file's many parts keep their arrays in small
    // pages (see CutPart), so they hold no more than two parts would.
    unsigned n = 1;
    if (size > 0 && size >= splitThreshold)
        n = unsigned(std::clamp<std::size_t>(size / std::max<std::size_t>(splitThreshold * 4, 4096), 2,
                                             std::clamp(std::thread::hardware_concurrency(), 2u, 16u)));
    std::vector<PartWork> work(n);
    std::size_t at = 0;
    for (unsigned i = 0; i < n; ++i) {
        work[i].from = at;
        if (i + 1 == n)
            at = size;
        else
            at = std::max(at, fd >= 0 ? LineBoundaryInFile(fd, bytes, size / n * (i + 1), size, readError)
                                      : LineBoundaryAfter(bytes, size / n * (i + 1), size));
        work[i].to = at;
    }
    if (*readError)
        return Built::Changed;
    for (unsigned i = 1; i < n; ++i) {
        parts.push_back(std::make_unique<Cut>());
        parts.back()->bytes = bytes;
        parts.back()->size = size;
    }
    const auto cut = [this](unsigned i) -> Cut & { return i == 0 ? *this : *parts[i - 1]; };

    // Lines every 1000 records cut in all parts together, Working between.
    std::size_t nextCount = 0;
    const auto showLines = [&](std::size_t reached, bool &shown) {
        for (; nextCount < reached; nextCount += 1000) {
            progress(Stage::Lines, qsizetype(nextCount));
            if (!alive())
                return false;
            shown = true;
        }
        return true;
    };
    const std::function<bool()> report = [&] {
        if (!progress)
            return alive();
        std::size_t reached = 0;
        for (const PartWork &w : work)
            reached += w.lines.load(std::memory_order_acquire);
        bool shown = false;
        if (!showLines(reached, shown))
            return false;
        if (!shown)
            progress(Stage::Working, 0);
        return alive();
    };
    LoadWorkers *threads = n > 1 ? &loadWorkers() : nullptr;
    const std::function<bool()> going = [threads] { return !threads->cancelled(); };
    // Runs task(i) for every part, on the threads when there are several.
    const auto everyPart = [&](const std::function<void(unsigned, const std::function<bool()> &)> &task) {
        if (!threads) {
            task(0, report);
            return alive();
        }
        threads->run(n, [&](unsigned i) { task(i, going); });
        return threads->wait(report);
    };

    // A step once the places where parts begin are read, before the parts start.
    if (threads && !report())
        return Built::Stopped;
    std::atomic<bool> stopped{false};
    if (!everyPart([&](unsigned i, const std::function<bool()> &tick) {
            if (!CutPart(cut(i), work[i], fd, tick))
                stopped = true;
        }) ||
        stopped)
        return Built::Stopped;
    if (fd >= 0) {
        // Read whole, or the file has changed meanwhile: what was read in a row is kept
        // for the caller to read on from.
        std::size_t inRow = 0;
        bool whole = true;
        for (const PartWork &w : work) {
            if (w.readError)
                *readError = w.readError;
            inRow += w.read;
            if (w.read != w.to - w.from) {
                whole = false;
                break;
            }
        }
        char more;
        if (whole && ::pread(fd, &more, 1, off_t(size)) > 0)
            whole = false;
        if (!whole || *readError) {
            size = inRow;
            return Built::Changed;
        }
    }

    // The file is UTF-8 when every part is (no character crosses a line break).
    bool valid = true;
    for (const PartWork &w : work)
        valid = valid && w.utf8;
    std::vector<std::size_t> base(n);
    std::size_t total = 0;
    for (unsigned i = 0; i < n; ++i) {
        base[i] = total;
        total += cut(i).lines.size();
    }
    if (progress) {
        bool shown = false;
        if (!showLines(total, shown))
            return Built::Stopped;
        progress(Stage::Sorting, qsizetype(total));
    }
    if (!alive())
        return Built::Stopped;

    // Each part's lines are moved into place among the store's own, each piece's pages
    // freed once copied so that they are not held twice, and its index sorted.
    if (threads)
        lines.resizeUninitialized(total);
    const std::size_t firstLines = base.size() > 1 ? base[1] : total;
    if (!everyPart([&](unsigned i, const std::function<bool()> &more) {
            Cut &c = cut(i);
            c.utf8 = valid;
            if (!valid && i == 0 && work[0].bom && firstLines > 0) {
                lines.data()[0].start = 0;
                lines.data()[0].length += 3;
            }
            if (!valid && (c.highKeys || (i == 0 && work[0].bom)))
                c.rekey(i == 0 ? firstLines : c.lines.size());
            if (i > 0) {
                // Pieces of 64 KB, or of 1 MB from a part in large pages: the many small
                // parts copied at once hold little twice. A page across two pieces is
                // freed with the second.
                const std::size_t piece =
                    (c.lines.large() ? std::size_t(1) << 20 : std::size_t(64) << 10) / sizeof(Line);
                for (std::size_t left = c.lines.size(); left > 0;) {
                    const std::size_t from = left > piece ? left - piece : 0;
                    std::memcpy(lines.data() + base[i] + from, c.lines.begin() + from, (left - from) * sizeof(Line));
                    Release(c.lines.data() + from, (c.lines.size() - from) * sizeof(Line));
                    left = from;
                }
                c.lines.clear();
                c.recordBase = quint32(base[i]);
            }
            c.keys.shrink();
            if (!SortKeys(c.keys, more, threads != nullptr))
                stopped = true;
            c.buildSample();
        }) ||
        stopped)
        return Built::Stopped;
    for (const auto &p : parts)
        bareLines += p->bareLines;
    lines.shrink();
    return Built::Done;
}

IsbnDatabase::IsbnDatabase() : d(std::make_unique<Store>()) {}
IsbnDatabase::~IsbnDatabase() = default;

void IsbnDatabase::Clear() {
    d = std::make_unique<Store>();
    m_ready = true;
}

void IsbnDatabase::Swap(IsbnDatabase &other) noexcept {
    std::swap(d, other.d);
    std::swap(m_ready, other.m_ready);
    std::swap(m_lastExamined, other.m_lastExamined);
}

qsizetype IsbnDatabase::RecordCount() const { return qsizetype(d->lines.size()); }
qsizetype IsbnDatabase::BareLines() const { return qsizetype(d->bareLines); }
qsizetype IsbnDatabase::KeyCount() const { return m_ready ? qsizetype(d->keyCount()) : 0; }

bool IsbnDatabase::LoadIsbnDatabase(const QString &fileName, const LoadProgress &progress,
                                    QString *error, const std::atomic<bool> *stop) {
    Clear();
    if (error)
        error->clear();
    QFile f(fileName);
    if (!f.exists())
        return false;
    const auto fail = [&](const QString &reason) {
        Clear();
        if (error)
            *error = reason;
        return false;
    };
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(f.errorString());
    // Stopped on request: the database is left empty.
    const auto stopped = [&] { return fail(QString()); };
    try {
        // Read straight into the block the database keeps: the file is in memory once.
        // A large file is read by the threads that cut it, each its own part.
        static constexpr std::size_t kChunk = std::size_t(4) << 20;
        Store &s = *d;
        std::size_t size = 0, room = f.isSequential() ? 0 : std::size_t(f.size());
        s.bytes = static_cast<unsigned char *>(std::malloc(room + 1));
        if (!s.bytes)
            throw std::bad_alloc();
        LargePages(s.bytes, room);
        if (room > 0 && room >= m_splitThreshold && f.handle() >= 0) {
            m_ready = false;
            s.size = room;
            int readError = 0;
            switch (s.build(f.handle(), m_splitThreshold, progress, stop, &readError)) {
            case Store::Built::Done:
                m_ready = true;
                return true;
            case Store::Built::Stopped:
                return stopped();
            case Store::Built::Changed:
                if (readError)
                    return fail(qt_error_string(readError));
                size = s.size;  // read on from there, and cut again once read
                if (!f.seek(qint64(size)))
                    return fail(f.errorString());
                break;
            }
        }
        // A small file, one of unknown size or one that changed while it was read: read
        // to its end, then cut.
        for (;;) {
            if (size == room) {
                // A file read to its known size is mostly at its end: asked first, so
                // that the block is not grown for nothing.
                char next;
                const qint64 got = f.read(&next, 1);
                if (got < 0)
                    return fail(f.errorString());
                if (got == 0)
                    break;
                room = room ? room + room / 2 : 1 << 16;
                void *grown = std::realloc(s.bytes, room + 1);
                if (!grown)
                    throw std::bad_alloc();
                s.bytes = static_cast<unsigned char *>(grown);
                s.bytes[size++] = static_cast<unsigned char>(next);
                continue;
            }
            const qint64 got = f.read(reinterpret_cast<char *>(s.bytes) + size, qint64(std::min(room - size, kChunk)));
            if (got < 0)
                return fail(f.errorString());
            if (got == 0)
                break;
            size += std::size_t(got);
            if (progress)
                progress(Stage::Working, 0);
            if (Stopped(stop))
                return stopped();
        }
        f.close();
        s.size = size;
        if (!loadStored(progress, stop))
            return stopped();
    } catch (const std::bad_alloc &) {
        return fail(IsbnTexts::tr("Недостаточно памяти для файла %1").arg(fileName));
    }
    return true;
}

void IsbnDatabase::LoadBytes(QByteArray bytes, const LoadProgress &progress, const std::atomic<bool> *stop) {
    Clear();
    auto *copy = static_cast<unsigned char *>(std::malloc(std::size_t(bytes.size()) + 1));
    if (!copy)
        throw std::bad_alloc();
    std::memcpy(copy, bytes.constData(), std::size_t(bytes.size()));
    d->bytes = copy;
    d->size = std::size_t(bytes.size());
    bytes = QByteArray();
    if (!loadStored(progress, stop))
        Clear();
}

bool IsbnDatabase::loadStored(const LoadProgress &progress, const std::atomic<bool> *stop) {
    m_ready = false;
    int readError = 0;
    if (d->build(-1, m_splitThreshold, progress, stop, &readError) != Store::Built::Done)
        return false;
    m_ready = true;
    return true;
}
