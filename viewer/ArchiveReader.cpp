// Archives through libarchive, one pass over the archive for each list or read.
#include "viewer/ArchiveReader.h"

#include "platform/NativeNames.h"
#include "viewer/DocumentFormats.h"
#include "viewer/PageBasics.h"

#include <QCoreApplication>

#include <archive.h>
#include <archive_entry.h>

#include <functional>
#include <utility>
#include <memory>
#include <vector>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ArchiveReader {
namespace {

// Lets every return path release the libarchive handle, closing its file too. The archive_entry
// pointers got from a handle belong to it, so what must outlive it is copied out first.
struct Closer {
    void operator()(archive *a) const { archive_read_free(a); }
};
using Handle = std::unique_ptr<archive, Closer>;

// The archive opened for reading, every format and filter libarchive knows; nullptr when
// it cannot be opened, with the reason.
Handle open(const QString &path, Failure *failure, QString *detail) {
    Handle a(archive_read_new());
    archive_read_support_filter_all(a.get());
    // The containers are registered one by one, so only ZIP, RAR 4, RAR 5 and 7z are recognised,
    // whatever compression filter libarchive finds around them.
    archive_read_support_format_zip(a.get());
    archive_read_support_format_rar(a.get());
    archive_read_support_format_rar5(a.get());
    archive_read_support_format_7zip(a.get());
    if (archive_read_open_filename(a.get(), NativeNames::PathBytes(path).constData(), 64 * 1024) != ARCHIVE_OK) {
        *failure = Failure::Damaged;
        // The message belongs to the handle, which the return below frees, so it is copied first.
        if (detail)
            *detail = QString::fromUtf8(archive_error_string(a.get()));
        return nullptr;
    }
    return a;
}

QString entryName(archive_entry *e) {
    // Null when the stored name cannot be given as UTF-8; the raw bytes are then converted
    // instead. List and readEntry both name entries through here, so a listed name compares equal
    // when passed to Read.
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    return NativeNames::PathText(QByteArray(archive_entry_pathname(e)));
}

bool encrypted(archive *a, archive_entry *e) {
    // The second test is about the whole archive: once libarchive has met one encrypted entry,
    // plain files after it count as encrypted too. It answers with a negative number when it
    // cannot tell, hence "> 0".
    return archive_entry_is_encrypted(e) || archive_read_has_encrypted_entries(a) > 0;
}

// Why the archive's headers could not be read on: a 7z whose headers are encrypted
// says so only here.
Failure brokenHeaders(archive *a) {
    return archive_read_has_encrypted_entries(a) > 0 ? Failure::Password : Failure::Damaged;
}

// What the archive's header says of the file it stands before.
Entry entryOf(archive *a, archive_entry *e) {
    Entry entry;
    entry.name = entryName(e);
    entry.size = archive_entry_size_is_set(e) ? qint64(archive_entry_size(e)) : -1;
    entry.encrypted = encrypted(a, e);
    return entry;
}

// The most a file of the archive at path may unpack to.
qint64 allowed(const QString &path, const Limits &limits) {
    struct stat st;
    const qint64 packed = ::stat(NativeNames::PathBytes(path).constData(), &st) == 0 ? qint64(st.st_size) : 0;
    // With the default limits an archive of 1 MiB allows 1,048,576,000 bytes, while one of 3 MiB
    // would allow 3,145,728,000 and is held to maxBytes, 2,147,483,648. A failed stat counts as
    // one byte, leaving just maxRatio bytes. The limit holds for each file, not for their sum.
    return qMin(limits.maxBytes, qMax<qint64>(packed, 1) * limits.maxRatio);
}

// One pass over the archive: each regular file that want() picks is read, its blocks
// handed to sink(data, size) (false: stop), and then told to done() (false: the pass
// ends there). *picked counts the files read whole.
bool eachEntry(const QString &path, const std::function<bool(const Entry &)> &want,
               const std::function<bool(const char *, size_t)> &sink, const std::function<bool(const Entry &)> &done,
               Failure *failure, QString *detail, const Limits &limits, int *picked) {
    *failure = Failure::None;
    *picked = 0;
    Handle a = open(path, failure, detail);
    if (!a)
        return false;
    const qint64 most = allowed(path, limits);
    archive_entry *e = nullptr;
    int r;
    std::vector<char> buffer(64 * 1024);
    // A warning still comes with a usable header. Moving to the next header skips whatever data of
    // the previous entry was not read, so an unwanted entry needs no more than "continue".
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (archive_entry_filetype(e) != AE_IFREG)
            continue;
        const Entry entry = entryOf(a.get(), e);
        if (!want(entry))
            continue;
        // Asked after want(), so an encrypted file that nobody picked does not itself end the
        // pass.
        if (entry.encrypted) {
            *failure = Failure::Password;
            return false;
        }
        // Refuses by the declared size before anything is unpacked. An unknown size is -1 and
        // passes here; the running total below then does the work.
        if (entry.size > most) {
            *failure = Failure::TooLarge;
            return false;
        }
        qint64 total = 0;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                // A wrong or missing password shows here for formats that say so only now.
                *failure = encrypted(a.get(), e) ? Failure::Password : Failure::Damaged;
                if (detail)
                    *detail = QString::fromUtf8(archive_error_string(a.get()));
                return false;
            }
            // Counted before the block is handed on, so sink() receives at most the allowed bytes
            // even when the header understates the size.
            total += n;
            if (total > most) {
                *failure = Failure::TooLarge;
                return false;
            }
            // A sink that gives up, such as a failed write to the memory file, is reported as
            // Damaged.
            if (!sink(buffer.data(), size_t(n))) {
                *failure = Failure::Damaged;
                return false;
            }
        }
        // Counted before done() is asked, because readEntry's done() always stops the pass and its
        // file must still count. An empty file reaches this point without a single call of sink().
        ++*picked;
        if (!done(entry))
            return true;
    }
    // Any other last result means the headers broke off. Files already given to done() are not
    // taken back, so a caller that needs the whole archive must drop them on false.
    if (r == ARCHIVE_EOF)
        return true;
    *failure = brokenHeaders(a.get());
    if (detail)
        *detail = QString::fromUtf8(archive_error_string(a.get()));
    return false;
}

// Reads the entry called name, handing each block to sink(data, size) (false: stop).
bool readEntry(const QString &path, const QString &name, Failure *failure, QString *detail, const Limits &limits,
               const std::function<bool(const char *, size_t)> &sink) {
    int picked = 0;
    // Ending after the first match means that of several entries with the same name the first is
    // read.
    const bool ok = eachEntry(
        path, [&name](const Entry &e) { return e.name == name; }, sink, [](const Entry &) { return false; },
        failure, detail, limits, &picked);
    // The pass reached the end of the archive without meeting the name.
    if (ok && picked == 0)
        *failure = Failure::NotFound;
    return ok && picked > 0;
}

}  // namespace

Listing List(const QString &path) {
    Listing out;
    Handle a = open(path, &out.failure, &out.detail);
    if (!a)
        return out;
    archive_entry *e = nullptr;
    int r;
    while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
        if (archive_entry_filetype(e) != AE_IFREG)
            continue;
        const Entry entry = entryOf(a.get(), e);
        out.entries << entry;
    }
    if (r != ARCHIVE_EOF) {
        // A list cut short is still given: if the headers break after three files, the result has
        // those three, Failure::None and the library's message in detail. Without any file it is a
        // failure.
        out.failure = out.entries.isEmpty() ? brokenHeaders(a.get()) : Failure::None;
        out.detail = QString::fromUtf8(archive_error_string(a.get()));
    }
    return out;
}

bool Read(const QString &path, const QString &name, QByteArray *out, Failure *failure, QString *detail,
          const Limits &limits) {
    out->clear();
    const bool ok = readEntry(path, name, failure, detail, limits, [out](const char *data, size_t size) {
        out->append(data, qsizetype(size));
        return true;
    });
    // Blocks may have arrived before the failure; the caller gets an empty array, not a truncated
    // file.
    if (!ok)
        out->clear();
    return ok;
}

bool ReadEach(const QString &path, const std::function<bool(const Entry &)> &want,
              const std::function<bool(const Entry &, const QByteArray &)> &take, Failure *failure, QString *detail,
              const Limits &limits) {
    QByteArray data;
    int picked = 0;
    return eachEntry(
        path, want,
        [&data](const char *block, size_t size) {
            data.append(block, qsizetype(size));
            return true;
        },
        [&](const Entry &e) {
            // Empties the shared buffer for the next picked file, whose blocks would otherwise be
            // appended to this one. The data lives until take() returns.
            const QByteArray whole = std::exchange(data, QByteArray());
            return take(e, whole);
        },
        failure, detail, limits, &picked);
}

// Writes the entry's blocks to the memfd as they are unpacked, so the file is not held a second
// time in a QByteArray. The writes leave the offset at the end, so it is set back to the start
// before the descriptor is returned.
int ReadToMemoryFile(const QString &path, const QString &name, Failure *failure, QString *detail,
                     const Limits &limits) {
    const int fd = ::memfd_create("tomesifter-packed", MFD_CLOEXEC);
    if (fd < 0) {
        *failure = Failure::Damaged;
        return -1;
    }
    const bool ok = readEntry(path, name, failure, detail, limits, [fd](const char *data, size_t size) {
        // write() may accept just part of a block, so the rest is offered again.
        while (size > 0) {
            const ssize_t n = ::write(fd, data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    });
    if (!ok) {
        ::close(fd);
        return -1;
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

bool LooksLikeArchive(const QByteArray &head) { return IsArchiveHead(head); }

QString FailureText(Failure failure) {
    switch (failure) {
    case Failure::Password:
        return OpenFailureText(OpenFailure::Password);
    case Failure::TooLarge:
        return QCoreApplication::translate("ArchiveReader", "Файл в архиве распаковывается в слишком большой объём.");
    // A missing name, and None as well, get the text for a damaged archive. Without a default case
    // the compiler can warn when a new Failure is not handled.
    case Failure::NotFound:
    case Failure::Damaged:
    case Failure::None:
        break;
    }
    return OpenFailureText(OpenFailure::Damaged);
}

}  // namespace ArchiveReader
