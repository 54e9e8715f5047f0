#pragma once
// What the program learns of the document packed alone in an archive without unpacking
// it itself: its name and size, a hash of its bytes, and the side files packed beside
// it. A program that decodes in a helper process asks the helper; one that links the
// archive readers (the helper itself, the tests) reads them in place.
#include <QByteArray>
#include <QList>
#include <QString>

#include <atomic>

namespace PackedInside {

// A side file packed beside the document is read up to this many bytes; a longer one is
// no side file.
constexpr qint64 kSideFileBytes = 64 * 1024;

// The archive's one document, by its headers. looked: the archive was looked into (not:
// the reader could not be asked); ok: it could be listed and holds exactly one document
// of a shown format; size: -1 when the headers do not say.
struct Inner {
    bool looked = false;
    bool ok = false;
    QString name;
    qint64 size = -1;
};
// The document read whole: its size and the BLAKE2b-256 of its bytes.
struct Hashed {
    bool ok = false;
    qint64 size = -1;
    QByteArray hash;
};
// A side file of the document beside it in the archive: its suffix as SideFileNames
// gives it (".NameBook"), and its bytes.
struct SideFile {
    QString suffix;
    QByteArray bytes;
};

struct Reader {
    Inner (*list)(const QString &archive, const std::atomic<bool> *cancel);
    Hashed (*hash)(const QString &archive, const std::atomic<bool> *cancel);
    QList<SideFile> (*sideFiles)(const QString &archive);
};
// Installs the readers; before, or without, every answer is "nothing known".
void SetReader(const Reader *reader);
bool Available();

Inner List(const QString &archive, const std::atomic<bool> *cancel = nullptr);
Hashed Hash(const QString &archive, const std::atomic<bool> *cancel = nullptr);
QList<SideFile> SideFiles(const QString &archive);

// Whether a file is taken for a packed document: by its name alone (a file of the
// library), or by its content first as the viewer takes it.
bool IsPackedName(const QString &path);
bool IsPacked(const QString &path);
// Whether a name's bytes end in a suffix of packed documents: a quick test, before
// IsPackedName, for the many files of a library.
bool HasPackedSuffix(const char *name, size_t len);

// The side files of the one document among the archive's files (names inside it), in
// the order of SideFileNames: for each, the name of the file that holds it.
QList<QPair<QString, QString>> SideFileNamesOf(const QString &document, const QStringList &names);

}  // namespace PackedInside
