#pragma once
// Archives written by the tests with libarchive's writer.
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

#include <cstring>

namespace ArchiveFixtures {
using Files = QList<QPair<QString, QByteArray>>;

// Writes an archive of the format ("zip", "7zip") holding the files in order; a password,
// when given, encrypts them (ZIP's traditional encryption). In a ZIP a file called
// "mimetype" is stored, the others deflated (as an EPUB must be).
inline bool WriteArchive(const QString &path, const char *format, const Files &files,
                  const char *password = nullptr) {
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
