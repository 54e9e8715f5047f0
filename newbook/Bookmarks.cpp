// The bookmarks file: a document's line by its CRC-32 and size.
#include "newbook/Bookmarks.h"

#include "platform/CRC32.h"
#include "platform/Cp1251.h"
#include "platform/TextFiles.h"

#include <QFile>
#include <QFileInfo>

namespace {
QByteArray padded(uint64_t value, int width) {
    QByteArray s = QByteArray::number(static_cast<qulonglong>(value));
    if (s.size() < width)
        s.prepend(QByteArray(width - s.size(), '0'));
    return s;
}

// The lines of the file as bytes: a line ends at CR LF, at a lone CR or at a lone LF.
QList<QByteArray> splitLines(const QByteArray &bytes) {
    QList<QByteArray> lines;
    int start = 0;
    const int n = int(bytes.size());
    for (int i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}
}  // namespace

QByteArray BookmarkLine(uint32_t crc, int64_t size, const QString &title) {
    return padded(crc, 11) + ';' + padded(uint64_t(size), 12) + ';' + Cp1251::EncodeText(title);
}

BookmarkResult AddBookmark(const QString &documentPath, const QString &bookmarksFile,
                           const QString &title, QString *error) {
    const QFileInfo doc(documentPath);
    if (!doc.exists() || !doc.isFile() || doc.fileName().startsWith(QLatin1Char('.')))
        return BookmarkResult::Skipped;
    const int64_t size = doc.size();

    QList<QByteArray> lines;
    QFile existing(bookmarksFile);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = bookmarksFile + QStringLiteral(": ") + existing.errorString();
            return BookmarkResult::Failed;
        }
        lines = splitLines(existing.readAll());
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
    if (!Crc32OfFile(documentPath, crc, readError, &openError)) {
        if (error)
            *error = documentPath + QStringLiteral(": ") + openError;
        return BookmarkResult::Failed;
    }
    if (readError)
        return BookmarkResult::Skipped;

    lines.append(BookmarkLine(crc, size, title));
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    QString writeError;
    if (!TextFiles::WriteWhole(bookmarksFile, bytes, &writeError)) {
        if (error)
            *error = bookmarksFile + QStringLiteral(": ") + writeError;
        return BookmarkResult::Failed;
    }
    return BookmarkResult::Added;
}
