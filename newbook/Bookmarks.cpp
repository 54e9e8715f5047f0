// The bookmarks file: a document's line by its CRC-32 and size.
#include "newbook/Bookmarks.h"

#include "platform/CRC32.h"
#include "platform/Cp1251.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {
// Zeros are added on the left up to width; a longer number is kept whole, never cut.
QByteArray padded(uint64_t value, int width) {
    QByteArray s = QByteArray::number(static_cast<qulonglong>(value));
    if (s.size() < width)
        s.prepend(QByteArray(width - s.size(), '0'));
    return s;
}
}  // namespace

QByteArray BookmarkLine(uint32_t crc, int64_t size, const QString &title) {
    // A line break in the title would cut the line in two for the program that reads it.
    QString oneLine = title;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    // CRC 255 and size 1024 give "00000000255;000000001024;" and then the title, the only part
    // that needs encoding.
    return padded(crc, 11) + ';' + padded(uint64_t(size), 12) + ';' + Cp1251::EncodeText(oneLine);
}

QByteArray BookmarksWithLine(const QByteArray &existing, const QByteArray &line) {
    QByteArray bytes;
    // Kept lines stay raw bytes, not decoded and encoded again; each gets CR LF, so the new line
    // starts on its own.
    for (const QByteArray &kept : TextFiles::SplitRawLines(existing)) {
        bytes += kept;
        bytes += "\r\n";
    }
    return bytes + line + "\r\n";
}

// The new contents are built in memory and written last, so a skip or an earlier failure leaves
// the bookmarks file untouched. The error text is set only with Failed, and error may be null.
BookmarkResult AddBookmark(const QString &documentPath, const QString &bookmarksFile,
                           const QString &title, QString *error) {
    const QFileInfo doc(documentPath);
    if (!doc.exists() || !doc.isFile() || doc.fileName().startsWith(QLatin1Char('.')))
        return BookmarkResult::Skipped;
    const int64_t size = doc.size();

    QByteArray before;
    QFile existing(bookmarksFile);
    // A bookmarks file that does not exist yet is no failure: before stays empty and the new line
    // becomes the whole contents.
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = bookmarksFile + QStringLiteral(": ") + existing.errorString();
            return BookmarkResult::Failed;
        }
        before = existing.readAll();
        // readAll returns what it got even when reading breaks off; writing that back would lose
        // the remaining bookmarks.
        if (existing.error() != QFileDevice::NoError) {
            if (error)
                *error = bookmarksFile + QStringLiteral(": ") + existing.errorString();
            return BookmarkResult::Failed;
        }
        existing.close();
    }

    uint32_t crc = 0;
    bool readError = false;
    QString openError;
    // A false return fails with a message, while a read error reported through readError skips the
    // document without one.
    if (!Crc32OfFile(documentPath, crc, readError, &openError)) {
        if (error)
            *error = documentPath + QStringLiteral(": ") + openError;
        return BookmarkResult::Failed;
    }
    if (readError)
        return BookmarkResult::Skipped;

    const QByteArray bytes = BookmarksWithLine(before, BookmarkLine(crc, size, title));
    QString writeError;
    if (!TextFiles::WriteWhole(bookmarksFile, bytes, &writeError)) {
        if (error)
            *error = bookmarksFile + QStringLiteral(": ") + writeError;
        return BookmarkResult::Failed;
    }
    return BookmarkResult::Added;
}
