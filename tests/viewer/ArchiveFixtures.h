#pragma once
// Archives written by the tests: ZIP and 7z with libarchive's writer, RAR 4 (which no
// free tool writes) by hand, its files stored.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <zlib.h>

#include <cstring>

namespace ArchiveFixtures {
using Files = QList<QPair<QString, QByteArray>>;

// A RAR 4 archive: the marker block, the archive header, a header for each file followed
// by its bytes as they are (method 0x30, stored), and the end block. Each header begins
// with the low 16 bits of the CRC-32 of the rest of it. Names are flagged as Unicode and
// hold no zero byte, which says they are UTF-8. A password marks every file encrypted
// (their bytes are left as they are: a reader must refuse them, not decrypt them).
inline QByteArray RarArchive(const Files &files, bool encrypted = false) {
    auto le = [](QByteArray &out, quint64 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += char((v >> (8 * i)) & 0xFF);
    };
    // A header from its type on; its size counts the two bytes of the CRC before it.
    auto block = [&le](quint8 type, quint16 flags, const QByteArray &rest) {
        QByteArray h;
        h += char(type);
        le(h, flags, 2);
        le(h, quint64(rest.size()) + 7, 2);
        h += rest;
        QByteArray out;
        le(out, crc32_z(0, reinterpret_cast<const Bytef *>(h.constData()), size_t(h.size())) & 0xFFFF, 2);
        return out + h;
    };
    constexpr quint16 kLongBlock = 0x8000, kUnicodeName = 0x0200, kPassword = 0x0004, kEndFlags = 0x4000;
    constexpr quint32 kDosTime = (40u << 25) | (1u << 21) | (1u << 16);  // 2020-01-01 00:00
    QByteArray out("Rar!\x1a\x07\x00", 7);
    out += block(0x73, 0, QByteArray(6, '\0'));
    for (const auto &f : files) {
        const QByteArray name = f.first.toUtf8();
        const auto size = quint64(f.second.size());
        QByteArray rest;
        le(rest, size, 4);  // packed
        le(rest, size, 4);  // unpacked
        rest += char(3);    // made on Unix: the attributes are a mode
        le(rest, crc32_z(0, reinterpret_cast<const Bytef *>(f.second.constData()), size_t(size)), 4);
        le(rest, kDosTime, 4);
        rest += char(20);    // the version needed to unpack it
        rest += char(0x30);  // stored
        le(rest, quint64(name.size()), 2);
        le(rest, 0100644, 4);
        rest += name;
        out += block(0x74, kLongBlock | kUnicodeName | (encrypted ? kPassword : 0), rest);
        out += f.second;
    }
    out += block(0x7B, kEndFlags, QByteArray());
    return out;
}

// Writes an archive of the format ("zip", "7zip", "rar") holding the files in order; a
// password, when given, encrypts them (ZIP's traditional encryption; in a RAR only the
// mark). In a ZIP a file called "mimetype" is stored, the others deflated (as an EPUB must be).
inline bool WriteArchive(const QString &path, const char *format, const Files &files,
                  const char *password = nullptr) {
    if (std::strcmp(format, "rar") == 0) {
        QFile out(path);
        const QByteArray bytes = RarArchive(files, password != nullptr);
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
    }
    archive *a = archive_write_new();
    archive_write_set_format_by_name(a, format);
    if (password && (archive_write_set_options(a, "zip:encryption=zipcrypt") != ARCHIVE_OK ||
                     archive_write_set_passphrase(a, password) != ARCHIVE_OK)) {
        archive_write_free(a);
        return false;
    }
    if (archive_write_open_filename(a, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(a);
        return false;
    }
    const bool zip = std::strcmp(format, "zip") == 0;
    for (const auto &f : files) {
        if (zip && f.first == QLatin1String("mimetype"))
            archive_write_zip_set_compression_store(a);
        else if (zip)
            archive_write_zip_set_compression_deflate(a);
        archive_entry *e = archive_entry_new();
        archive_entry_set_pathname_utf8(e, f.first.toUtf8().constData());
        archive_entry_set_size(e, f.second.size());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, f.second.constData(), size_t(f.second.size()));
        archive_entry_free(e);
    }
    const bool ok = archive_write_close(a) == ARCHIVE_OK;
    archive_write_free(a);
    return ok;
}
}  // namespace ArchiveFixtures
