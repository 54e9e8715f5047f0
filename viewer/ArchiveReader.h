#pragma once
// Reading the files packed in an archive (ZIP, RAR, 7z, and the comic books and e-books
// that are such archives): the list of its files, and one file read whole into memory
// or into an anonymous memory file, bounded against archives that unpack to far more
// than they hold.
#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace ArchiveReader {

struct Entry {
    QString name;        // its path inside the archive, '/' between folders
    qint64 size = -1;    // unpacked, in bytes; -1 when the archive does not say
    bool encrypted = false;
};

enum class Failure {
    None,
    Damaged,   // not an archive this library reads, or broken
    Password,  // the file is encrypted
    TooLarge,  // it unpacks to more than the limits allow
    NotFound,  // no file of that name in the archive
};

// What a file may unpack to: at most maxBytes, and at most maxRatio times the archive's
// own size (a small archive that unpacks to gigabytes is a bomb, not a book).
struct Limits {
    qint64 maxBytes = qint64(2) << 30;
    qint64 maxRatio = 1000;
};

struct Listing {
    QList<Entry> entries;  // regular files only, in the archive's order
    Failure failure = Failure::None;
    QString detail;  // the library's own words, when it gave any
};

// The files of the archive at path (a path text: platform/NativeNames.h).
Listing List(const QString &path);

// The file called name, read whole into out. False, with the reason, when it cannot be.
bool Read(const QString &path, const QString &name, QByteArray *out, Failure *failure,
          QString *detail = nullptr, const Limits &limits = Limits());

// The same into an anonymous memory file (memfd), for a reader that needs a file: the
// descriptor, which the caller closes, or -1. "/proc/self/fd/N" names it for such a reader.
int ReadToMemoryFile(const QString &path, const QString &name, Failure *failure,
                     QString *detail = nullptr, const Limits &limits = Limits());

// Every file that want() picks, read whole in one pass over the archive and handed to
// take(entry, data) (false: no more), one at a time: a file's memory goes before the next
// is read. False, with the reason, when the archive breaks or a picked file may not be read.
bool ReadEach(const QString &path, const std::function<bool(const Entry &)> &want,
              const std::function<bool(const Entry &, const QByteArray &)> &take, Failure *failure,
              QString *detail = nullptr, const Limits &limits = Limits());

// Whether the first bytes of a file are those of an archive this library reads (ZIP,
// RAR 4 and 5, 7z).
bool LooksLikeArchive(const QByteArray &head);

// The short Russian line the viewer shows for a failure ("Архив защищён паролем.").
QString FailureText(Failure failure);

}  // namespace ArchiveReader
