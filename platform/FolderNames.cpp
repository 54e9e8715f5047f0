// Names as the file system takes them: byte limit, case folding, folders ignoring case.
#include "platform/FolderNames.h"

#include "platform/DirEntries.h"
#include "platform/NativeNames.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>

namespace FolderNames {

int NameBytes(const QString &name) { return int(name.toUtf8().size()); }

QString FoldCase(const QString &text) {
    if (text.isEmpty())
        return text;
    static_assert(sizeof(UChar) == sizeof(QChar), "ICU and Qt share UTF-16 units");
    const auto *src = reinterpret_cast<const UChar *>(text.constData());
    // Full folding may make a text longer ("ß" becomes "ss"), at most three units for one.
    QVarLengthArray<UChar, 256> out(text.size() * 3 + 1);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n = u_strFoldCase(out.data(), int32_t(out.size()), src, int32_t(text.size()),
                                    U_FOLD_CASE_DEFAULT, &status);
    if (U_FAILURE(status))
        return text.toCaseFolded();
    return QString(reinterpret_cast<const QChar *>(out.constData()), n);
}

namespace {

bool isFolder(const QByteArray &path) {
    struct stat st;
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isEntry(const QByteArray &path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Makes a folder with its missing parents; 0 or the system's error number.
int makeWithParents(const QByteArray &path) {
    if (path.isEmpty() || isFolder(path))
        return 0;
    const int slash = path.lastIndexOf('/');
    if (slash > 0)
        if (const int e = makeWithParents(path.left(slash)))
            return e;
    if (::mkdir(path.constData(), 0777) == 0)
        return 0;
    const int e = errno;
    if (e == EEXIST)  // made meanwhile, or a file that stands where the folder should be
        return isFolder(path) ? 0 : ENOTDIR;
    return e;
}

struct CaseMatch {
    QByteArray folder;  // the chosen folder's name, empty when none
    QByteArray other;   // a matching entry that is no folder
};

// The entries of folder whose names equal wanted ignoring letter case. Names that are
// not valid UTF-8 never equal a typed name.
CaseMatch findIgnoringCase(const QByteArray &folder, const QString &wanted) {
    CaseMatch m;
    DIR *d = ::opendir(folder.constData());
    if (!d)
        return m;
    const QString key = FoldCase(wanted);
    DirEntries::ForEach(d, DirEntries::Links::Follow, DirEntries::Hidden::Keep, [&](const DirEntries::Entry &e) {
        const QByteArray name(e.Name());
        QString text;
        {
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            text = utf8(name);
            if (utf8.hasError())
                return;
        }
        if (FoldCase(text) != key)
            return;
        if (e.Kind() == DirEntries::EntryKind::Folder) {
            if (m.folder.isEmpty() || std::strcmp(name.constData(), m.folder.constData()) < 0)
                m.folder = name;
        } else if (m.other.isEmpty() || std::strcmp(name.constData(), m.other.constData()) < 0) {
            m.other = name;
        }
    });
    ::closedir(d);
    return m;
}

}  // namespace

QString FindFolder(const QString &folder, const QString &name) {
    const QByteArray at = NativeNames::PathBytes(folder);
    if (isFolder(at + '/' + NativeNames::PathBytes(name)))
        return name;
    const QByteArray found = findIgnoringCase(at, name).folder;
    return found.isEmpty() ? QString() : NativeNames::PathText(found);
}

Outcome FindOrMakeFolders(const QString &root, const QStringList &parts) {
    Outcome out;
    QByteArray at = NativeNames::PathBytes(root);
    out.path = root;
    if ((out.code = makeWithParents(at)))
        return out;
    for (const QString &part : parts) {
        const QByteArray exact = at + '/' + NativeNames::PathBytes(part);
        if (isFolder(exact)) {
            at = exact;
            out.path += QLatin1Char('/') + part;
            continue;
        }
        const CaseMatch m = findIgnoringCase(at, part);
        if (!m.folder.isEmpty()) {
            at += '/' + m.folder;
            out.path += QLatin1Char('/') + NativeNames::PathText(m.folder);
            continue;
        }
        if (isEntry(exact) || !m.other.isEmpty()) {
            out.notAFolder = isEntry(exact) ? NativeNames::Shown(part) : NativeNames::Display(m.other);
            return out;
        }
        if (::mkdir(exact.constData(), 0777) != 0) {
            const int e = errno;
            if (e != EEXIST || !isFolder(exact)) {  // not one made meanwhile
                out.code = e;
                return out;
            }
        } else {
            out.made << exact;
        }
        at = exact;
        out.path += QLatin1Char('/') + part;
    }
    out.ok = true;
    return out;
}

}  // namespace FolderNames
