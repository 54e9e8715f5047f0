// The document list's walk: masks, one read of every folder for all of them, the
// folders' names in order, cycles of links stopped; no toolkit.
#include "browse/DocumentWalk.h"

#include "browse/CaseFold.h"
#include "platform/Cp1251Table.h"
#include "platform/DirEntries.h"
#include "platform/SideFileNames.h"
#include "platform/Utf8Sequence.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DocumentWalk {

namespace {

bool isAscii(const char *s, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }

constexpr char kBom[] = "\xEF\xBB\xBF";

bool startsWithBom(const char *s, size_t n) { return n >= 3 && std::memcmp(s, kBom, 3) == 0; }

}  // namespace

void NameCodePoints(const char *s, size_t n, std::u32string &out) {
    out.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    if (!IsUtf8(s, n)) {
        for (size_t i = 0; i < n; ++i)
            out.push_back(p[i] < 0x80 ? char32_t(p[i]) : Cp1251::kHigh[p[i] - 0x80] ? Cp1251::kHigh[p[i] - 0x80] : 0xFFFD);
        return;
    }
    for (size_t i = startsWithBom(s, n) ? 3 : 0; i < n;) {
        const size_t len = Utf8::SequenceAt(p + i, n - i);
        char32_t c = len == 1 ? p[i] : p[i] & (0x7F >> len);
        for (size_t k = 1; k < len; ++k)
            c = (c << 6) | (p[i + k] & 0x3F);
        out.push_back(c);
        i += len;
    }
}

namespace {

// Greedy match with one backtrack point, the last star seen; the text's characters
// pass through norm, the pattern's are normalised already.
template <class T, class Norm>
bool glob(const T *p, size_t plen, const T *s, size_t slen, Norm norm) {
    size_t pi = 0, si = 0, mark = 0;
    bool starred = false;
    size_t star = 0;
    while (si < slen) {
        // A star is a wildcard even where the name itself holds a "*".
        if (pi < plen && p[pi] == T('*')) {
            starred = true;
            star = pi++;
            mark = si;
        } else if (pi < plen && (p[pi] == T('?') || p[pi] == norm(s[si]))) {
            ++pi;
            ++si;
        } else if (starred) {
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

}  // namespace

bool IsUtf8(const char *s, size_t n) {
    const auto *p = reinterpret_cast<const unsigned char *>(s);
    for (size_t i = 0; i < n;) {
        const size_t len = Utf8::SequenceAt(p + i, n - i);
        if (!len)
            return false;
        i += len;
    }
    return true;
}

void NameText(const char *s, size_t n, std::u16string &out) {
    out.clear();
    std::u32string points;
    NameCodePoints(s, n, points);
    for (const char32_t c : points) {
        if (c < 0x10000) {
            out.push_back(char16_t(c));
        } else {
            out.push_back(char16_t(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
}

void AppendShown(const char *s, size_t n, std::string &out) {
    if (IsUtf8(s, n)) {
        out.append(s, n);
        return;
    }
    // Part by part, as the toolkit decodes each: a UTF-8 part loses a leading
    // byte-order mark, any other part is Windows-1251.
    for (size_t start = 0;;) {
        const char *slash = static_cast<const char *>(std::memchr(s + start, '/', n - start));
        const size_t end = slash ? size_t(slash - s) : n;
        const char *part = s + start;
        const size_t len = end - start;
        if (IsUtf8(part, len)) {
            const size_t skip = startsWithBom(part, len) ? 3 : 0;
            out.append(part + skip, len - skip);
        } else {
            for (size_t i = 0; i < len; ++i) {
                const unsigned char b = static_cast<unsigned char>(part[i]);
                const char16_t u = b < 0x80 ? b : Cp1251::kHigh[b - 0x80] ? Cp1251::kHigh[b - 0x80] : 0xFFFD;
                if (u < 0x80) {
                    out.push_back(char(u));
                } else if (u < 0x800) {
                    out.push_back(char(0xC0 | (u >> 6)));
                    out.push_back(char(0x80 | (u & 0x3F)));
                } else {
                    out.push_back(char(0xE0 | (u >> 12)));
                    out.push_back(char(0x80 | ((u >> 6) & 0x3F)));
                    out.push_back(char(0x80 | (u & 0x3F)));
                }
            }
        }
        if (!slash)
            break;
        out.push_back('/');
        start = end + 1;
    }
}

std::vector<std::u32string> MaskList(const std::u32string &text) {
    const auto trimmed = [](const std::u32string &t, size_t from, size_t to) {
        while (from < to && CaseFold::IsSpace(t[from]))
            ++from;
        while (to > from && CaseFold::IsSpace(t[to - 1]))
            --to;
        return std::make_pair(from, to);
    };
    std::vector<std::u32string> masks;
    const auto whole = trimmed(text, 0, text.size());
    for (size_t from = whole.first; from < whole.second;) {
        size_t semi = text.find(U';', from);
        if (semi == std::u32string::npos || semi > whole.second)
            semi = whole.second;
        const auto entry = trimmed(text, from, semi);
        if (entry.first < entry.second)
            masks.push_back(text.substr(entry.first, entry.second - entry.first));
        from = semi + 1;
    }
    return masks;
}

Mask::Mask(const std::u32string &mask) {
    for (const char32_t c : mask)
        if (c >= 0x80)
            m_ascii = false;
    if (m_ascii) {
        for (const char32_t c : mask)
            m_bytes.push_back(asciiLower(char(c)));
        const size_t star = m_bytes.rfind('*');
        m_tail = m_bytes.size() - (star == std::string::npos ? 0 : star + 1);
    }
    for (const char32_t c : mask)
        m_folded.push_back(CaseFold::Fold(c));
}

bool Mask::Matches(const char *name, size_t n) const {
    if (m_ascii) {
        if (isAscii(name, n))
            return glob(m_bytes.data(), m_bytes.size(), name, n, asciiLower);
        if (!tailMayMatch(name, n))
            return false;
    }
    std::u32string text;
    NameCodePoints(name, n, text);
    for (char32_t &c : text)
        c = CaseFold::Fold(c);
    return glob(m_folded.data(), m_folded.size(), text.data(), text.size(), [](char32_t c) { return c; });
}

// What an ASCII mask says of a name that is not: the mask's end after its last star
// must match the name's last characters. Where the name's last bytes are ASCII they
// are those characters, so most names are settled on their bytes without decoding
// them (a name has no more characters than bytes).
bool Mask::tailMayMatch(const char *name, size_t n) const {
    if (n < m_tail)
        return false;
    const char *end = name + n - m_tail, *p = m_bytes.data() + m_bytes.size() - m_tail;
    if (!isAscii(end, m_tail))
        return true;
    for (size_t i = 0; i < m_tail; ++i)
        if (p[i] != '?' && p[i] != asciiLower(end[i]))
            return false;
    return true;
}

bool IsSideName(const char *name, size_t n) {
    constexpr size_t kLongest = 9;  // ".NameBook"
    const size_t tail = std::min(n, kLongest);
    if (isAscii(name + n - tail, tail)) {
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
    // The name's text, its last characters folded one UTF-16 unit at a time, as the
    // toolkit compares a text's end with a Latin-1 one.
    std::u16string text;
    NameText(name, n, text);
    for (const char *side : SideFileNames::kSuffixes) {
        const size_t len = std::strlen(side);
        if (len > text.size())
            continue;
        size_t i = 0;
        while (i < len && CaseFold::Fold(text[text.size() - len + i]) == CaseFold::Fold(char32_t(side[i])))
            ++i;
        if (i == len)
            return true;
    }
    return false;
}

namespace {

// One name of a folder, while the folder's listing is put in order; a name that is
// not plain ASCII has its text's UTF-16 units and their folded values in the folder's
// pools.
struct Item {
    size_t at, len;  // in the folder's name bytes
    size_t text, units;
    bool ascii;
};

struct Names {
    std::string bytes;
    std::u16string units;  // the texts of the names that are not ASCII
    std::vector<char32_t> folded;  // each unit as a comparison ignoring case sees it

    Item add(const char *n, size_t len) {
        Item i{bytes.size(), len, units.size(), 0, isAscii(n, len)};
        bytes.append(n, len);
        if (!i.ascii) {
            std::u16string text;
            NameText(n, len, text);
            // A low surrogate after a high one is folded as their character, any other
            // unit alone.
            char16_t last = 0;
            for (const char16_t u : text) {
                char32_t c = u;
                if (u >= 0xDC00 && u <= 0xDFFF && last >= 0xD800 && last <= 0xDBFF)
                    c = 0x10000 + ((char32_t(last) - 0xD800) << 10) + (u - 0xDC00);
                last = u;
                folded.push_back(CaseFold::Fold(c));
            }
            units += text;
            i.units = text.size();
        }
        return i;
    }
};

// The NTFS order: by name ignoring letter case (the toolkit's comparison ignoring case
// of the names' texts), then by exact name (their UTF-16); plain ASCII names compared
// on their bytes, which gives the order their text would.
struct ItemOrder {
    const Names &names;
    bool operator()(const Item &a, const Item &b) const {
        const char *x = names.bytes.data() + a.at, *y = names.bytes.data() + b.at;
        if (a.ascii && b.ascii) {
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
        const size_t an = a.ascii ? a.len : a.units, bn = b.ascii ? b.len : b.units;
        const size_t n = std::min(an, bn);
        for (size_t i = 0; i < n; ++i) {
            const char32_t cx = folded(a, i), cy = folded(b, i);
            if (cx != cy)
                return cx < cy;
        }
        if (an != bn)
            return an < bn;
        for (size_t i = 0; i < n; ++i) {
            const char16_t ux = unit(a, i), uy = unit(b, i);
            if (ux != uy)
                return ux < uy;
        }
        return false;
    }
    char32_t folded(const Item &i, size_t k) const {
        return i.ascii ? char32_t(static_cast<unsigned char>(asciiLower(names.bytes[i.at + k]))) : names.folded[i.text + k];
    }
    char16_t unit(const Item &i, size_t k) const {
        return i.ascii ? char16_t(static_cast<unsigned char>(names.bytes[i.at + k])) : names.units[i.text + k];
    }
};

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId &o) const { return dev == o.dev && ino == o.ino; }
};

// A folder of the walk: where it is, and once read, what it lists.
struct Folder {
    const Folder *parent = nullptr;
    FolderId id{};
    std::string path;  // below the documents folder, "/" at both ends
    // Per mask, the paths of the matching files in list order, made once in their size.
    std::vector<Block> files;
    std::vector<std::unique_ptr<Folder>> subfolders;  // in list order, those to walk
};

// The walk of one request: every folder is opened and read once, for every mask.
class Walker {
public:
    Walker(const std::vector<Mask> &masks, const std::string &dir, bool subdirs, const Progress *progress)
        : m_dir(dir), m_subdirs(subdirs), m_progress(progress), m_masks(masks) {}

    bool stopped() const { return m_progress && m_progress->cancel && *m_progress->cancel; }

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
    // Takes folders to read until none is left (or the walk is stopped); the walking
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
        if (m_progress && m_progress->folderRead)
            m_progress->folderRead();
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
        Names names;
        std::vector<Item> files, folders;
        std::vector<FolderId> ids;
        using DirEntries::EntryKind;
        DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
            const char *n = e.Name();
            const EntryKind kind = e.Kind();  // a broken link is Gone, and neither
            if (kind == EntryKind::File) {
                const size_t len = std::strlen(n);
                if (IsSideName(n, len))
                    return;
                for (const Mask &m : m_masks)
                    if (m.Matches(n, len)) {
                        files.push_back(names.add(n, len));
                        break;
                    }
            } else if (kind == EntryKind::Folder && m_subdirs) {
                const struct stat *st = e.Examined();
                folders.push_back(names.add(n, std::strlen(n)));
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
                if (m_masks[m].Matches(names.bytes.data() + i.at, i.len))
                    byMask[m].push_back(&i);
        f.files.resize(m_masks.size());
        int64_t listed = 0;
        for (size_t m = 0; m < m_masks.size(); ++m) {
            size_t bytes = 0;
            for (const Item *i : byMask[m])
                bytes += f.path.size() + i->len;
            Block &block = f.files[m];
            block.bytes.reserve(bytes);
            block.ends.reserve(byMask[m].size());
            for (const Item *i : byMask[m]) {
                block.bytes.append(f.path).append(names.bytes, i->at, i->len);
                block.ends.push_back(uint32_t(block.bytes.size()));
            }
            listed += int64_t(byMask[m].size());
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
            sub->path.append(names.bytes, folders[i].at, folders[i].len).push_back('/');
            f.subfolders.push_back(std::move(sub));
        }
        ++m_folders;
        m_files += listed;
        return true;
    }

    const std::string &m_dir;
    bool m_subdirs;
    const Progress *m_progress;
    const std::vector<Mask> &m_masks;
    std::vector<FolderId> m_above;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Folder *> m_queue;
    size_t m_pending = 0;
    std::atomic<int64_t> m_folders{0}, m_files{0};
};

// The list in its order: by mask, each mask's files of a folder before those of its
// subfolders, depth first. The folders' blocks are taken over, not copied.
size_t blocksIn(const Folder &f) {
    size_t n = size_t(std::count_if(f.files.begin(), f.files.end(), [](const Block &b) { return !b.ends.empty(); }));
    for (const auto &sub : f.subfolders)
        n += blocksIn(*sub);
    return n;
}

void listInOrder(Folder &f, size_t mask, std::vector<Block> &out) {
    if (mask < f.files.size() && !f.files[mask].ends.empty())
        out.push_back(std::move(f.files[mask]));
    for (auto &sub : f.subfolders)
        listInOrder(*sub, mask, out);
}

}  // namespace

std::vector<Block> Walk(const std::string &dir, const std::vector<Mask> &masks, bool subdirs, const Progress *progress) {
    Walker walker(masks, dir, subdirs, progress);
    std::unique_ptr<Folder> root = walker.run();
    std::vector<Block> all;
    all.reserve(blocksIn(*root));
    for (size_t m = 0; m < masks.size(); ++m)
        listInOrder(*root, m, all);
    return all;
}

std::vector<std::string> FolderFiles(const std::string &folder, const Mask &mask) {
    DIR *d = opendir(folder.c_str());
    if (!d)
        return {};
    Names names;
    std::vector<Item> items;
    DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
        const size_t len = std::strlen(e.Name());
        if (e.Kind() == DirEntries::EntryKind::File && mask.Matches(e.Name(), len))
            items.push_back(names.add(e.Name(), len));
    });
    closedir(d);
    std::sort(items.begin(), items.end(), ItemOrder{names});
    std::vector<std::string> found;
    found.reserve(items.size());
    for (const Item &i : items)
        found.emplace_back(names.bytes, i.at, i.len);
    return found;
}

}  // namespace DocumentWalk
