#pragma once
// Names as the file system takes them: the byte limit of one name, letter case
// folding, and folders found or made ignoring letter case.
#include <QString>
#include <QStringList>

namespace FolderNames {

// The longest name of one file or folder, in bytes of UTF-8.
constexpr int kMaxNameBytes = 255;

// The length of a name in bytes of UTF-8, as the file system counts it.
int NameBytes(const QString &name);

// The text with full Unicode case folding (Latin, Cyrillic with Ё/ё, "ß" as "ss"):
// two names are equal ignoring letter case when their foldings are equal.
QString FoldCase(const QString &text);

struct Outcome {
    bool ok = false;
    QString path;         // the folder found or made, with the names it really has (a path text)
    int code = 0;         // the system's error number when a folder could not be made
    QString notAFolder;   // or the name of an entry that is there but is no folder
    QList<QByteArray> made;  // the folders below the root that were made, outermost first
};

// The folder directly in folder whose name equals name ignoring letter case, chosen as
// FindOrMakeFolders chooses it: its name as it is there, a null text when there is none.
QString FindFolder(const QString &folder, const QString &name);

// Finds or makes the folders parts[0]/parts[1]/... under root, one after another.
// An existing folder whose name equals the wanted one ignoring letter case is that
// folder: the one of exactly that name when there is one, else the first such name
// in byte order. Only a name with no such entry is made. When a matching entry is
// there but is no folder (a file, a link to no folder), nothing more is made. The
// root is taken as it is written, made with its parents when it is missing. Folders
// are path texts (NativeNames::PathText), so a root whose name is not UTF-8 is that
// very folder; the outcome's path is one too.
Outcome FindOrMakeFolders(const QString &root, const QStringList &parts);

}  // namespace FolderNames
