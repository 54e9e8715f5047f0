// The document list scan: masks, one walk of the tree in name order for every mask,
// cycles of links stopped.
#include "browse/UnitFindFiles.h"

#include "platform/DirEntries.h"
#include "platform/NativeNames.h"
#include "platform/SideFileNames.h"
#include "platform/StepSeam.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList SplitExtensionList(const QString &text) {
    QStringList entries;
    QString rest = text.trimmed();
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

// A whole-name wildcard pattern ("*" any run, "?" any one character), letter case
// ignored. Plain ASCII names are matched on their bytes, the common case of a
// large tree; any other name through case-folded code points.
bool isAscii(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

class Mask {
public:
    explicit Mask(const QString &mask) {
        m_ascii = true;
        for (QChar c : mask)
            if (c.unicode() >= 0x80)
                m_ascii = false;
        if (m_ascii) {
            m_bytes = mask.toLatin1();
            for (char &c : m_bytes)
                c = asciiLower(c);
            m_tail = m_bytes.size() - (m_bytes.lastIndexOf('*') + 1);
        }
        m_folded = mask.toCaseFolded().toUcs4();
    }

    bool matches(const char *name, size_t n) const {
        const qsizetype len = qsizetype(n);
        if (m_ascii) {
            if (isAscii(name, n))
                return glob(m_bytes.constData(), m_bytes.size(), name, len, asciiLower);
            if (!tailMayMatch(name, len))
                return false;
        }
        const QList<uint> text = NativeNames::Display(QByteArray(name, len)).toCaseFolded().toUcs4();
        return glob(m_folded.constData(), m_folded.size(), text.constData(), text.size(), same);
    }

private:
    // What an ASCII mask says of a name that is not: the mask's end after its last
    // star must match the name's last characters. Where the name's last bytes are
    // ASCII they are those characters, so most names are settled on their bytes
    // without decoding them (a name has no more characters than bytes).
    bool tailMayMatch(const char *name, qsizetype n) const {
        if (n < m_tail)
            return false;
        const char *end = name + n - m_tail, *p = m_bytes.constData() + m_bytes.size() - m_tail;
        if (!isAscii(end, size_t(m_tail)))
            return true;
        for (qsizetype i = 0; i < m_tail; ++i)
            if (p[i] != '?' && p[i] != asciiLower(end[i]))
                return false;
        return true;
    }
    static uint same(uint c) { return c; }
    // Greedy match with one backtrack point, the last star seen; the text's
    // characters pass through norm, the pattern's are normalised already.
    template <class T>
    static bool glob(const T *p, qsizetype plen, const T *s, qsizetype slen, T (*norm)(T)) {
        qsizetype pi = 0, si = 0, star = -1, mark = 0;
        while (si < slen) {
            // A star is a wildcard even where the name itself holds a "*".
            if (pi < plen && p[pi] == T('*')) {
                star = pi++;
                mark = si;
            } else if (pi < plen && (p[pi] == T('?') || p[pi] == norm(s[si]))) {
                ++pi;
                ++si;
            } else if (star >= 0) {
                pi = star + 1;
                si = ++mark;
            } else {
                return false;
            }
        }
        while (pi < plen && p[pi] == T('*'))
            ++pi;
        return pi == plen;
    }

    bool m_ascii;
    QByteArray m_bytes;
    qsizetype m_tail = 0;  // the ASCII mask's characters after its last star
    QList<uint> m_folded;
};

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId &o) const { return dev == o.dev && ino == o.ino; }
};

// Whether a name ends in a side-file suffix: on the bytes where the name's end is
// plain ASCII, else as IsSideFileName sees the name's text.
bool isSideName(const char *name, size_t n) {
    constexpr size_t kLongest = 9;  // ".NameBook"
    const size_t tail = std::min(n, kLongest);
    if (!isAscii(name + n - tail, tail))
        return IsSideFileName(NativeNames::Display(QByteArray(name, qsizetype(n))));
    for (const char *side : SideFileNames::kSuffixes) {
        const size_t len = std::strlen(side);
        if (len > n)
            continue;
        size_t i = 0;
        while (i < len && asciiLower(name[n - len + i]) == asciiLower(side[i]))
            ++i;
        if (i == len)
            return true;
    }
    return false;
}

// One name of a folder, while the folder's listing is put in order.
struct Item {
    size_t at, len;  // in the folder's name bytes
    QString shown;   // the name as shown, where it is not plain ASCII
    bool ascii;
};

// The NTFS order: by name ignoring letter case, then by exact name; plain ASCII names
// compared on their bytes, which gives the order their text would.
struct ItemOrder {
    const std::string &bytes;
    bool operator()(const Item &a, const Item &b) const {
        if (a.ascii && b.ascii) {
            const char *x = bytes.data() + a.at, *y = bytes.data() + b.at;
            const size_t n = std::min(a.len, b.len);
            for (size_t i = 0; i < n; ++i) {
                const char cx = asciiLower(x[i]), cy = asciiLower(y[i]);
                if (cx != cy)
                    return static_cast<unsigned char>(cx) < static_cast<unsigned char>(cy);
            }
            if (a.len != b.len)
                return a.len < b.len;
            return std::memcmp(x, y, n) < 0;
        }
        const QString &x = text(a), &y = text(b);
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    }
    QString text(const Item &i) const {
        return i.ascii ? QString::fromLatin1(bytes.data() + i.at, qsizetype(i.len)) : i.shown;
    }
};

// A folder of the walk: where it is, and once read, what it lists.
struct Folder {
    const Folder *parent = nullptr;
    FolderId id{};
    std::string path;  // below the documents folder, "/" at both ends
    // Per mask, the paths of the matching files in list order, made once in their size.
    std::vector<ScannedPaths::Block> files;
    std::vector<std::unique_ptr<Folder>> subfolders;  // in list order, those to walk
};

// The walk of one request: every folder is opened and read once, for every mask.
class Walk {
public:
    Walk(const QStringList &masks, const QByteArray &dir, bool subdirs, const ScanProgress *progress)
        : m_dir(dir.toStdString()), m_subdirs(subdirs), m_progress(progress) {
        for (const QString &m : masks)
            if (!m.isEmpty())
                m_masks.emplace_back(m);
    }

    bool stopped() const { return m_progress && m_progress->cancel && *m_progress->cancel; }
    size_t maskCount() const { return m_masks.size(); }

    // Reads the documents folder and, with subfolders on, every folder below it.
    std::unique_ptr<Folder> run() {
        auto root = std::make_unique<Folder>();
        root->path = "/";
        if (m_masks.empty() || stopped())
            return root;
        if (!read(*root, true))
            return root;
        told();
        if (root->subfolders.empty())
            return root;
        for (auto it = root->subfolders.rbegin(); it != root->subfolders.rend(); ++it)
            m_queue.push_back(it->get());
        m_pending = m_queue.size();
        const unsigned threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 8u));
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < threads; ++i)
            helpers.emplace_back([this] { work(false); });
        work(true);
        for (std::thread &t : helpers)
            t.join();
        return root;
    }

private:
    // Takes folders to read until none is left (or the scan is stopped); the scanning
    // thread tells the progress as it goes.
    void work(bool telling) {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (stopped() || m_pending == 0)
                break;
            if (m_queue.empty()) {
                m_wake.wait_for(lock, std::chrono::milliseconds(50));
                if (telling) {
                    lock.unlock();
                    tell();
                    lock.lock();
                }
                continue;
            }
            Folder *f = m_queue.back();
            m_queue.pop_back();
            lock.unlock();
            read(*f, false);
            if (telling)
                told();
            lock.lock();
            for (auto it = f->subfolders.rbegin(); it != f->subfolders.rend(); ++it)
                m_queue.push_back(it->get());
            m_pending += f->subfolders.size();
            --m_pending;
            m_wake.notify_all();
        }
        m_wake.notify_all();
    }

    void tell() const {
        if (m_progress && m_progress->report)
            m_progress->report(m_folders.load(), m_files.load());
    }
    void told() const {
        tell();
        StepSeam::Reach("folder read");
    }

    // Whether a folder with that id holds, or is, the folder f: a link to it would
    // walk the tree again.
    bool onTheWay(const Folder &f, const FolderId &id) const {
        for (const Folder *up = &f; up; up = up->parent)
            if (up->id == id)
                return true;
        return std::find(m_above.begin(), m_above.end(), id) != m_above.end();
    }

    // The folders that hold the documents folder (its real path and every parent).
    void seedWithParentsOf(int fd) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "/proc/self/fd/%d", fd);
        char real[PATH_MAX];
        const ssize_t n = readlink(buf, real, sizeof real - 1);
        struct stat st;
        if (n > 0 && real[0] == '/') {
            real[n] = 0;
            std::string p(real);
            for (;;) {
                if (stat(p.c_str(), &st) == 0)
                    m_above.push_back(FolderId{st.st_dev, st.st_ino});
                if (p == "/")
                    break;
                const size_t slash = p.rfind('/');
                p = slash == 0 ? std::string("/") : p.substr(0, slash);
            }
        } else if (fstat(fd, &st) == 0) {
            m_above.push_back(FolderId{st.st_dev, st.st_ino});
        }
    }

    // Reads the folder once: its matching files for each mask and, where the walk
    // goes down, its subfolders, each in the NTFS order. False when it cannot be read.
    bool read(Folder &f, bool root) {
        const std::string path = m_dir + f.path;
        const int fd = openat(AT_FDCWD, path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        DIR *d = fdopendir(fd);
        if (!d) {
            close(fd);
            return false;
        }
        if (root && m_subdirs) {
            seedWithParentsOf(fd);
            struct stat st;
            if (fstat(fd, &st) == 0)
                f.id.dev = st.st_dev;
        }
        std::string names;
        std::vector<Item> files, folders;
        std::vector<FolderId> ids;
        using DirEntries::EntryKind;
        DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
            const char *n = e.Name();
            const EntryKind kind = e.Kind();  // a broken link is Gone, and neither
            if (kind == EntryKind::File) {
                const size_t len = std::strlen(n);
                if (isSideName(n, len))
                    return;
                for (const Mask &m : m_masks)
                    if (m.matches(n, len)) {
                        files.push_back(item(names, n, len));
                        break;
                    }
            } else if (kind == EntryKind::Folder && m_subdirs) {
                const struct stat *st = e.Examined();
                folders.push_back(item(names, n, std::strlen(n)));
                ids.push_back(st ? FolderId{st->st_dev, st->st_ino} : FolderId{f.id.dev, e.Inode()});
            }
        });
        closedir(d);
        const ItemOrder order{names};
        std::sort(files.begin(), files.end(), order);
        // Which masks each file matches (the first one it is known to), then each mask's
        // paths written into a block of their exact size.
        std::vector<std::vector<const Item *>> byMask(m_masks.size());
        for (const Item &i : files)
            for (size_t m = 0; m < m_masks.size(); ++m)
                if (m_masks[m].matches(names.data() + i.at, i.len))
                    byMask[m].push_back(&i);
        f.files.resize(m_masks.size());
        qint64 listed = 0;
        for (size_t m = 0; m < m_masks.size(); ++m) {
            size_t bytes = 0;
            for (const Item *i : byMask[m])
                bytes += f.path.size() + i->len;
            ScannedPaths::Block &block = f.files[m];
            block.bytes.reserve(bytes);
            block.ends.reserve(byMask[m].size());
            for (const Item *i : byMask[m]) {
                block.bytes.append(f.path).append(names, i->at, i->len);
                block.ends.push_back(uint32_t(block.bytes.size()));
            }
            listed += qint64(byMask[m].size());
        }
        std::vector<size_t> byName(folders.size());
        for (size_t i = 0; i < byName.size(); ++i)
            byName[i] = i;
        std::sort(byName.begin(), byName.end(), [&](size_t a, size_t b) { return order(folders[a], folders[b]); });
        for (const size_t i : byName) {
            if (onTheWay(f, ids[i]))
                continue;
            auto sub = std::make_unique<Folder>();
            sub->parent = &f;
            sub->id = ids[i];
            sub->path = f.path;
            sub->path.append(names, folders[i].at, folders[i].len).push_back('/');
            f.subfolders.push_back(std::move(sub));
        }
        ++m_folders;
        m_files += listed;
        return true;
    }

    static Item item(std::string &names, const char *n, size_t len) {
        Item i{names.size(), len, QString(), isAscii(n, len)};
        names.append(n, len);
        if (!i.ascii)
            i.shown = NativeNames::Display(QByteArray(n, qsizetype(len)));
        return i;
    }

    std::string m_dir;
    bool m_subdirs;
    const ScanProgress *m_progress;
    std::vector<Mask> m_masks;
    std::vector<FolderId> m_above;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Folder *> m_queue;
    size_t m_pending = 0;
    std::atomic<qint64> m_folders{0}, m_files{0};
};

// The list in its order: by mask, each mask's files of a folder before those of its
// subfolders, depth first. The folders' blocks are taken over, not copied.
size_t blocksIn(const Folder &f) {
    size_t n = size_t(std::count_if(f.files.begin(), f.files.end(),
                                    [](const ScannedPaths::Block &b) { return !b.ends.empty(); }));
    for (const auto &sub : f.subfolders)
        n += blocksIn(*sub);
    return n;
}

void listInOrder(Folder &f, size_t mask, ScannedPaths &out) {
    if (mask < f.files.size())
        out.append(std::move(f.files[mask]));
    for (auto &sub : f.subfolders)
        listInOrder(*sub, mask, out);
}

}  // namespace

bool MaskMatches(const QString &mask, const QByteArray &name) { return Mask(mask).matches(name.constData(), size_t(name.size())); }

void FindFilesByMask(const QString &folder, const QString &mask, QStringList &found) {
    // The folder's files that match, side files included: the walk of one folder.
    const QByteArray bytes = NativeNames::PathBytes(folder);
    DIR *d = mask.isEmpty() ? nullptr : opendir(bytes.constData());
    if (!d)
        return;
    const Mask m(mask);
    std::string names;
    std::vector<Item> items;
    DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
        const size_t len = std::strlen(e.Name());
        if (e.Kind() == DirEntries::EntryKind::File && m.matches(e.Name(), len))
            items.push_back({names.size(), len, NativeNames::Display(QByteArray(e.Name(), qsizetype(len))), false});
        names.append(e.Name(), len);
    });
    closedir(d);
    std::sort(items.begin(), items.end(), ItemOrder{names});
    for (const Item &i : items)
        found << folder + i.shown;
}

bool IsSideFileName(const QString &path) {
    for (const char *side : SideFileNames::kSuffixes)
        if (path.endsWith(QLatin1String(side), Qt::CaseInsensitive))
            return true;
    return false;
}

ScannedPaths ScanDocumentPaths(const ScanRequest &r, const ScanProgress *progress) {
    QStringList masks;
    for (const QString &entry : SplitExtensionList(r.masks))
        masks << entry.trimmed();
    const QByteArray dir = NativeNames::PathBytes(r.dir);
    Walk walk(masks, dir, r.subdirs, progress);
    std::unique_ptr<Folder> root = walk.run();
    ScannedPaths all;
    all.reserveBlocks(blocksIn(*root));
    for (size_t m = 0; m < walk.maskCount(); ++m)
        listInOrder(*root, m, all);
    root.reset();
    if (!r.filterOn)
        return all;
    // The filter sees the full path as the user sees it.
    const PreparedSearchExpression expression(r.filter.toUpper());
    const QString shownDir = NativeNames::Shown(r.dir);
    ScannedPaths kept;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QByteArrayView p = all.at(i);
        if (expression.Matches((shownDir + NativeNames::Display(p.toByteArray())).toUpper()))
            kept.append(p.data(), size_t(p.size()));
    }
    return kept;
}

QByteArrayView ScannedPaths::at(qsizetype i) const {
    const auto after = std::upper_bound(m_blocks.begin(), m_blocks.end(), i,
                                        [](qsizetype index, const Stored &b) { return index < b.first; });
    const Stored &s = *(after - 1);
    const size_t j = size_t(i - s.first);
    const uint32_t from = j == 0 ? 0 : s.block.ends[j - 1];
    return QByteArrayView(s.block.bytes.data() + from, qsizetype(s.block.ends[j] - from));
}

void ScannedPaths::append(const char *bytes, size_t n) {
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
    for (int i = digits.size() - 3; i > sign; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

QString FileSizeText(const QString &path) {
    struct stat st;
    if (stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return QString();
    return GroupedSize(static_cast<qint64>(st.st_size));
}
