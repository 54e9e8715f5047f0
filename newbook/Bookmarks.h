#pragma once
// The bookmarks file that a catalogue program reads.
#include <QByteArray>
#include <QString>

#include <cstdint>

// The bookmarks file, read by another program that keeps a catalogue of the library:
// Windows-1251 text, CR LF after every line; a document is named by its contents'
// CRC-32 and its size, never by its path.

// The line for a document: CRC in 11 digits, ";", size in 12 digits (more when needed),
// ";", title (a line break in it made a space); in Windows-1251, without the line break.
QByteArray BookmarkLine(uint32_t crc, int64_t size, const QString &title);

// The bookmarks file's new contents: the lines already there byte for byte (each
// ended by CR LF, as the file is written) and the new line at the end.
QByteArray BookmarksWithLine(const QByteArray &existing, const QByteArray &line);

enum class BookmarkResult {
    Added,    // the line was written
    Skipped,  // no such plain file, or reading it failed part way: nothing written, nothing said
    Failed,   // the document could not be opened or the bookmarks file not read or written
};

// Appends the bookmark line of a document to the bookmarks file, the lines already
// there kept byte for byte. On Failed, error holds the reason.
BookmarkResult AddBookmark(const QString &documentPath, const QString &bookmarksFile,
                           const QString &title, QString *error = nullptr);
