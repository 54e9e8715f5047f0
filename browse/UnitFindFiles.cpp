// The document list scan: masks, folder walks in name order, cycles of links stopped.
#include "browse/UnitFindFiles.h"

#include "platform/DirEntries.h"
#include "platform/NativeNames.h"
#include "platform/SideFileNames.h"
#include "platform/StepSeam.h"
#include "textmatch/UnitAdvPoisk.h"

#include <QFile>

#include <algorithm>
#include <climits>
#include <optional>
#include <cstring>
#include <cstdio>
#include <string>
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
        }
        m_folded = mask.toCaseFolded().toUcs4();
    }

    bool matches(const char *name) const {
        if (m_ascii && isAscii(name))
            return glob(m_bytes.constData(), m_bytes.size(), name, qsizetype(std::strlen(name)), asciiLower);
        const QList<uint> text = NativeNames::Display(QByteArray(name)).toCaseFolded().toUcs4();
        return glob(m_folded.constData(), m_folded.size(), text.constData(), text.size(), same);
    }

private:
    static char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
    static bool isAscii(const char *s) {
        for (; *s; ++s)
            if (static_cast<unsigned char>(*s) >= 0x80)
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
    QList<uint> m_folded;
};

struct FolderId {
    dev_t dev;
    ino_t ino;
    bool operator==(const FolderId &o) const { return dev == o.dev && ino == o.ino; }
};

struct Entry {
    QByteArray raw;  // the name as the file system gives it
    QString name;    // as it is shown
    FolderId id{};   // for folders: what it is, to stop a walk going round
    bool plain = true;  // the name's UTF-8 is raw

    Entry(const char *n, FolderId folder = {}) : raw(n), id(folder) {
        name = NativeNames::Display(raw);
        plain = NativeNames::IsPlain(raw);
    }
};

// The NTFS order: by name ignoring letter case, then by exact name.
bool entryLess(const Entry &a, const Entry &b) {
    const int c = a.name.compare(b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
}

struct Listing {
    std::vector<Entry> files;    // plain files matching the mask
    std::vector<Entry> folders;  // subfolders to walk
};

enum Want { WantFiles = 1, WantFolders = 2 };

// Reads an open folder once, without closing it.
Listing readFolder(DIR *d, dev_t dev, const Mask *mask, int want) {
    Listing out;
    using DirEntries::EntryKind;
    DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Skip, [&](const DirEntries::Entry &e) {
        const char *n = e.Name();
        const EntryKind kind = e.Kind();  // a broken link is Gone, and neither
        if (kind == EntryKind::File && (want & WantFiles) && mask->matches(n)) {
            out.files.emplace_back(n);
        } else if (kind == EntryKind::Folder && (want & WantFolders)) {
            const struct stat *st = e.Examined();
            out.folders.emplace_back(n, st ? FolderId{st->st_dev, st->st_ino} : FolderId{dev, e.Inode()});
        }
    });
    std::sort(out.files.begin(), out.files.end(), entryLess);
    std::sort(out.folders.begin(), out.folders.end(), entryLess);
    return out;
}

DIR *openFolder(int at, const char *path) {
    const int fd = openat(at, path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    DIR *d = fdopendir(fd);
    if (!d)
        close(fd);
    return d;
}

DIR *openFolder(const QByteArray &path) { return openFolder(AT_FDCWD, path.constData()); }

dev_t deviceOf(DIR *d) {
    struct stat st;
    return fstat(dirfd(d), &st) == 0 ? st.st_dev : 0;
}

// Files found: their paths as shown, and as the file system's bytes where the text
// does not say them (empty where it does).
struct Found {
    QStringList texts;
    QList<QByteArray> bytes;
    const ScanProgress *progress = nullptr;
    qint64 folders = 0;

    // One more folder read, told to the progress.
    void folderRead() {
        ++folders;
        if (progress && progress->report)
            progress->report(folders, texts.size());
        StepSeam::Reach("folder read");
    }
    bool stopped() const { return progress && progress->cancel && *progress->cancel; }
};

// A folder as bytes and as shown, each ending with "/".
struct Place {
    QByteArray bytes;
    QString text;
    bool plain = true;
    Place sub(const Entry &e) const {
        return Place{bytes + e.raw + '/', text + e.name + QLatin1Char('/'), plain && e.plain};
    }
};

void appendFiles(const Place &folder, const Listing &l, Found &found) {
    for (const Entry &e : l.files) {
        found.texts << folder.text + e.name;
        found.bytes << (folder.plain && e.plain ? QByteArray() : folder.bytes + e.raw);
    }
}

class Walker {
public:
    Walker(const Mask &mask, Found &found) : m_mask(mask), m_found(found) {}

    // The folders that hold the start (its real path and every parent of it):
    // a link back to any of them would walk the tree again, or leave it.
    void seedWithParentsOf(DIR *d) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "/proc/self/fd/%d", dirfd(d));
        char real[PATH_MAX];
        const ssize_t n = readlink(buf, real, sizeof real - 1);
        struct stat st;
        if (n > 0 && real[0] == '/') {
            real[n] = 0;
            std::string p(real);
            for (;;) {
                if (stat(p.c_str(), &st) == 0)
                    m_stack.push_back(FolderId{st.st_dev, st.st_ino});
                if (p == "/")
                    break;
                const size_t slash = p.rfind('/');
                p = slash == 0 ? std::string("/") : p.substr(0, slash);
            }
        } else if (fstat(dirfd(d), &st) == 0) {
            m_stack.push_back(FolderId{st.st_dev, st.st_ino});
        }
    }

    void descend(DIR *d, const Place &folder, const Listing &listing) {
        for (const Entry &sub : listing.folders) {
            if (m_found.stopped())
                return;
            if (std::find(m_stack.begin(), m_stack.end(), sub.id) != m_stack.end())
                continue;
            DIR *subDir = openFolder(dirfd(d), sub.raw.constData());
            if (!subDir)
                continue;  // unreadable: contributes nothing
            const Place subPath = folder.sub(sub);
            const Listing subListing = readFolder(subDir, sub.id.dev, &m_mask, WantFiles | WantFolders);
            appendFiles(subPath, subListing, m_found);
            m_found.folderRead();
            m_stack.push_back(sub.id);
            descend(subDir, subPath, subListing);
            m_stack.pop_back();
            closedir(subDir);
        }
    }

private:
    const Mask &m_mask;
    Found &m_found;
    std::vector<FolderId> m_stack;
};

// The two walks, on the folder's bytes.
void findByMask(const Place &folder, const QString &mask, Found &found) {
    if (mask.isEmpty())
        return;
    DIR *d = openFolder(folder.bytes);
    if (!d)
        return;
    const Mask m(mask);
    appendFiles(folder, readFolder(d, 0, &m, WantFiles), found);
    found.folderRead();
    closedir(d);
}

// findByMask for every subfolder at any depth below the folder, depth first: a
// subfolder's own files before those of its subfolders. Folders whose name begins
// with "." are not entered. Links to folders are followed, but never into a folder
// already on the way down or one that holds the starting folder, so a walk ends.
void findInSubfolders(const Place &folder, const QString &mask, Found &found) {
    if (mask.isEmpty())
        return;
    DIR *d = openFolder(folder.bytes);
    if (!d)
        return;
    const Mask m(mask);
    Walker walker(m, found);
    walker.seedWithParentsOf(d);
    walker.descend(d, folder, readFolder(d, deviceOf(d), &m, WantFolders));
    closedir(d);
}

}  // namespace

bool MaskMatches(const QString &mask, const QByteArray &name) { return Mask(mask).matches(name.constData()); }

void FindFilesByMask(const QString &folder, const QString &mask, QStringList &found) {
    Found f;
    findByMask(Place{QFile::encodeName(folder), folder, true}, mask, f);
    found += f.texts;
}

bool IsSideFileName(const QString &path) {
    for (const char *side : SideFileNames::kSuffixes)
        if (path.endsWith(QLatin1String(side), Qt::CaseInsensitive))
            return true;
    return false;
}

QList<DocumentEntry> ScanDocumentEntries(const ScanRequest &r, const ScanProgress *progress) {
    const QStringList masks = SplitExtensionList(r.masks);
    // Walked from the folder's bytes; the texts are the entries already, "/" first.
    const QByteArray dir = QFile::encodeName(r.dir);
    const Place base{dir + '/', QStringLiteral("/"), true};
    Found paths;
    paths.progress = progress;
    for (const QString &entry : masks) {
        if (paths.stopped())
            break;
        const QString mask = entry.trimmed();
        findByMask(base, mask, paths);
        if (r.subdirs)
            findInSubfolders(base, mask, paths);
    }
    QList<DocumentEntry> found;
    found.reserve(paths.texts.size());
    std::optional<PreparedSearchExpression> expression;
    if (r.filterOn)
        expression.emplace(r.filter.toUpper());
    for (qsizetype i = 0; i < paths.texts.size(); ++i) {
        const QString &entry = paths.texts[i];
        // The filter sees the full path as the user sees it.
        if (IsSideFileName(entry) || (expression && !expression->Matches((r.dir + entry).toUpper())))
            continue;
        const QByteArray &bytes = paths.bytes[i];
        found << DocumentEntry{entry, bytes.isEmpty() ? QByteArray() : bytes.mid(dir.size())};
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
