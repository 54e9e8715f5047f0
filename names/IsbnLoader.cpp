// Loading the ISBN database: the file read (in two halves at once when large), its
// lines cut and keys sorted in two parts on two threads, the parts merged.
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

}  // namespace

// The second thread of a load: runs one task at a time while the loading thread does
// its own share and keeps to its progress steps. It is stopped and joined before the
// data it works on goes away.
class LoadHelper {
public:
    ~LoadHelper() { stop(); }
    void run(std::function<void()> task) {
        join();
        m_done = false;
        m_failed = false;
        m_thread = std::thread([this, task = std::move(task)] {
            try {
                task();
            } catch (...) {
                m_failed = true;
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_done = true;
            }
            m_cv.notify_all();
        });
    }
    // Waits for the task, calling step() every 20 ms meanwhile when there is one;
    // false as soon as step() returns false (the load is to stop; the task may still be
    // running until stop()). A failed task is lack of memory.
    bool wait(const std::function<bool()> &step) {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (step)
                    m_cv.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; });
                else
                    m_cv.wait(lock, [this] { return m_done; });
                if (m_done)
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

    // Results of the tasks.
    int utf8 = 1;
    int readError = 0;
    std::size_t readBytes = 0;
    std::size_t checkFrom = 0, checked = 0;  // the UTF-8 check of a read half
    std::atomic<std::size_t> linesDone{0};
    std::atomic<bool> cutDone{false};

private:
    void join() {
        if (m_thread.joinable())
            m_thread.join();
    }
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_done = true;
    bool m_failed = false;
    std::atomic<bool> m_cancel{false};
};

// Threads that map the pages of parts of a fresh block (which the kernel fills with
// zeros, the better part of reading a file into it) ahead of the threads that read
// into it; stopped and joined when it goes.
class AheadFaults {
public:
    AheadFaults(unsigned char *block, const std::vector<std::pair<std::size_t, std::size_t>> &parts) {
        for (const auto &[from, to] : parts)
            m_threads.emplace_back([this, block, from = from, to = to] {
                constexpr std::size_t kStep = std::size_t(2) << 20;
                for (std::size_t at = from; at < to && !m_stop.load(std::memory_order_relaxed); at += kStep)
                    Prefault(block + at, std::min(kStep, to - at));
            });
    }
    ~AheadFaults() {
        m_stop = true;
        for (std::thread &t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

}  // namespace IsbnData

using namespace IsbnData;

IsbnDatabase::Store::Store() = default;

IsbnDatabase::Store::~Store() {
    if (helper)
        helper->stop();
    std::free(bytes);
}

LoadHelper &IsbnDatabase::Store::loadHelper() {
    if (!helper)
        helper = std::make_unique<LoadHelper>();
    return *helper;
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
qsizetype IsbnDatabase::KeyCount() const { return m_ready ? qsizetype(d->keys.size() + d->part.keys.size()) : 0; }

bool IsbnDatabase::LoadIsbnDatabase(const QString &fileName, const LoadProgress &progress,
                                    QString *error, const std::atomic<bool> *stop) {
    Clear();
    if (error)
        error->clear();
    QFile f(fileName);
    if (!f.exists())
        return false;
    std::unique_ptr<AheadFaults> ahead;
    const auto fail = [&](const QString &reason) {
        ahead.reset();
        Clear();
        if (error)
            *error = reason;
        return false;
    };
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return fail(f.errorString());
    const std::function<bool()> working = [&] {
        if (progress)
            progress(Stage::Working, 0);
        return !Stopped(stop);
    };
    const std::function<bool()> noStep;
    // Stopped on request: the database is left empty.
    const auto stopped = [&] { return fail(QString()); };
    try {
        // Read straight into the block the database keeps: the file is in memory once.
        // It is read in small chunks, each checked for UTF-8 while still in the cache,
        // and progress comes (and the load may stop) every few chunks. The block is not
        // prefaulted: the pages fault in on both threads at once, which measured faster.
        static constexpr std::size_t kChunk = std::size_t(256) << 10;
        static constexpr std::size_t kChunksPerStep = 16;
        Store &s = *d;
        std::size_t size = 0, room = f.isSequential() ? 0 : std::size_t(f.size());
        s.bytes = static_cast<unsigned char *>(std::malloc(room + 1));
        if (!s.bytes)
            throw std::bad_alloc();
        LargePages(s.bytes, room);
        // A large file is read in two halves at once, the second by the second thread,
        // whose check begins at the first character that begins in its half.
        std::size_t share = room;
        Utf8Follower mainCheck{0};
        if (room >= m_splitThreshold && room >= 2 && f.handle() >= 0) {
            share = room / 2;
            // The later quarter of each half is mapped meanwhile on threads of its own,
            // so that the readers find its pages ready.
            ahead = std::make_unique<AheadFaults>(s.bytes, std::vector<std::pair<std::size_t, std::size_t>>{
                                                               {share / 2, share}, {share + (room - share) / 2, room}});
            LoadHelper &helper = s.loadHelper();
            helper.run([&helper, fd = f.handle(), buffer = s.bytes, from = share, to = room] {
                std::size_t at = from;
                Utf8Follower check{from};
                std::size_t begin = from;  // the first character that begins in this half
                while (at < to && !helper.cancelled()) {
                    const std::size_t want = std::min(to - at, kChunk);
                    const ssize_t n = ::pread(fd, buffer + at, want, off_t(at));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n < 0)
                        helper.readError = errno;
                    if (n <= 0)
                        break;
                    if (at == from)
                        while (check.checked < from + std::size_t(n) && check.checked < from + 3 &&
                               (buffer[check.checked] & 0xC0) == 0x80)
                            begin = ++check.checked;
                    at += std::size_t(n);
                    check.follow(buffer, at);
                }
                helper.readBytes = at - from;
                helper.checkFrom = begin;
                helper.checked = check.checked;
                helper.utf8 = check.valid;
            });
        }
        for (std::size_t chunks = 1; size < share; ++chunks) {
            const std::size_t want = std::min(share - size, kChunk);
            const qint64 got = f.read(reinterpret_cast<char *>(s.bytes) + size, qint64(want));
            if (got < 0)
                return fail(f.errorString());
            if (got == 0)
                break;  // the file is shorter than it was
            size += std::size_t(got);
            mainCheck.follow(s.bytes, size);
            if ((chunks % kChunksPerStep == 0 || size == share) && !working())
                return stopped();
        }
        // Whether the whole file is valid UTF-8, when it was read as large as it was.
        int utf8 = -1;
        bool whole = size == share;
        if (share < room) {
            LoadHelper &helper = *s.helper;
            if (!helper.wait(progress || stop ? working : noStep))
                return stopped();
            if (helper.readError)
                return fail(qt_error_string(helper.readError));
            whole = whole && helper.readBytes == room - share;
            if (size == share)
                size += helper.readBytes;
            if (whole)
                utf8 = mainCheck.valid && helper.utf8 &&
                       CheckUtf8(s.bytes, mainCheck.checked, helper.checkFrom, false) == qint64(helper.checkFrom) &&
                       CheckUtf8(s.bytes, helper.checked, room, true) == qint64(room);
            if (!f.seek(qint64(size)))
                return fail(f.errorString());
        } else if (whole) {
            utf8 = mainCheck.valid && CheckUtf8(s.bytes, mainCheck.checked, size, true) == qint64(size);
        }
        // What is left (all of a file of unknown size), to the file's end.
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
                utf8 = -1;
                continue;
            }
            const qint64 got = f.read(reinterpret_cast<char *>(s.bytes) + size, qint64(std::min(room - size, kChunksPerStep * kChunk)));
            if (got < 0)
                return fail(f.errorString());
            if (got == 0)
                break;
            size += std::size_t(got);
            utf8 = -1;  // checked with the rest below
            if (!working())
                return stopped();
        }
        ahead.reset();
        f.close();
        s.size = size;
        if (!loadStored(progress, utf8, stop))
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
    if (!loadStored(progress, -1, stop))
        Clear();
}

bool IsbnDatabase::loadStored(const LoadProgress &progress, int knownUtf8, const std::atomic<bool> *stop) {
    m_ready = false;
    Store &s = *d;
    const unsigned char *data = s.bytes;
    const std::size_t size = s.size;
    // At every step: false when the load is asked to stop.
    const auto alive = [&] { return !Stopped(stop); };
    const std::function<bool()> working = [&] {
        if (progress)
            progress(Stage::Working, 0);
        return alive();
    };
    const std::function<bool()> noStep;

    // A large file is checked, cut and sorted in two parts at once, split at a line
    // boundary near the middle: the second part on the second thread, whose records
    // follow the first part's.
    const std::size_t split = size > 0 && size >= m_splitThreshold ? LineBoundaryAfter(data, size / 2, size) : size;
    LoadHelper *helper = split < size ? &s.loadHelper() : nullptr;
    Cut &part = s.part;

    // UTF-8 when the whole file is valid UTF-8 (known already after a read from a file).
    if (knownUtf8 >= 0) {
        s.utf8 = knownUtf8 == 1;
    } else {
        if (helper)
            helper->run([helper, data, split, size] {
                helper->utf8 = CheckUtf8InSteps(data, split, size, [helper] { return !helper->cancelled(); });
            });
        const int utf8 = CheckUtf8InSteps(data, 0, split, working);
        if (utf8 < 0)
            return false;
        if (helper && !helper->wait(progress || stop ? working : noStep))
            return false;
        s.utf8 = utf8 == 1 && (!helper || helper->utf8 == 1);
    }
    const unsigned char *p = data;
    if (s.utf8 && size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF)
        p += 3;

    // The lines and keys; the second thread sorts its part's keys right after.
    if (helper) {
        part.bytes = s.bytes;
        part.size = s.size;
        part.utf8 = s.utf8;
        helper->run([helper, &part, from = data + split, end = data + size] {
            part.cutLines(from, end, [helper](std::size_t records) {
                helper->linesDone.store(records, std::memory_order_release);
                return !helper->cancelled();
            });
            helper->linesDone.store(part.lines.size(), std::memory_order_release);
            helper->cutDone.store(true, std::memory_order_release);
            part.keys.shrink();
            SortKeys(part.keys, [helper] { return !helper->cancelled(); });
        });
    }
    const bool cut = s.cutLines(p, data + split, [&](std::size_t records) {
        if (progress)
            progress(Stage::Lines, qsizetype(records));
        return alive();
    });
    if (!cut)
        return false;
    s.keys.shrink();
    // The record counts of the second part come after the first part's, and "sorting"
    // once every line is cut; meanwhile the load may be stopped.
    const std::size_t first = s.lines.size();
    std::size_t nextCount = (first + 999) / 1000 * 1000;
    bool sortingShown = false;
    const std::function<bool()> report = [&] {
        if (!progress)
            return alive();
        const bool allCut = !helper || helper->cutDone.load(std::memory_order_acquire);
        const std::size_t reached = first + (helper ? helper->linesDone.load(std::memory_order_acquire) : 0);
        bool shown = false;
        for (; nextCount < reached; nextCount += 1000) {
            progress(Stage::Lines, qsizetype(nextCount));
            if (!alive())
                return false;
            shown = true;
        }
        if (allCut && !sortingShown) {
            sortingShown = true;
            progress(Stage::Sorting, qsizetype(reached));
            return alive();
        }
        if (!shown)
            progress(Stage::Working, 0);
        return alive();
    };
    if (!helper && !report())
        return false;  // Sorting shown
    if (!SortKeys(s.keys, report))
        return false;
    if (helper) {
        if (!helper->wait(progress || stop ? report : noStep))
            return false;
        if (!sortingShown && !report())
            return false;

        // The second part keeps its index, of the records after the first part's; its
        // lines join the first part's, moved from its end down, each piece's pages freed
        // once copied, so that they are not held twice.
        part.recordBase = quint32(first);
        const std::size_t moved = part.lines.size();
        s.lines.resizeUninitialized(first + moved);
        constexpr std::size_t kPiece = (std::size_t(1) << 20) / sizeof(Line);
        for (std::size_t left = moved; left > 0;) {
            const std::size_t from = left > kPiece ? left - kPiece : 0;
            std::memcpy(s.lines.data() + first + from, part.lines.begin() + from, (left - from) * sizeof(Line));
            Release(part.lines.data() + from, (left - from) * sizeof(Line));
            left = from;
            if (!working())
                return false;
        }
        part.lines.clear();
        s.bareLines += part.bareLines;
        part.buildSample();
    }
    // Shrunk only now: the first part's room mostly holds the second part's lines too.
    s.lines.shrink();
    s.buildSample();
    m_ready = true;
    return true;
}
