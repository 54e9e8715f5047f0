#pragma once
// Reading and writing the program's text files.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextFiles {

// Valid UTF-8 is taken as UTF-8 (a leading byte-order mark dropped), anything else
// as Windows-1251, so files made on Windows and on Linux both read.
QString DecodeExternal(const QByteArray &bytes);

// Lines end at CR, at LF or at CR LF; a break after the last line adds no line;
// an empty line in the middle is an empty entry.
QStringList SplitLines(const QString &text);

// The lines of bytes, cut as SplitLines cuts text. lastOpen tells whether the last
// line has no line break after it.
QList<QByteArray> SplitRawLines(const QByteArray &bytes, bool *lastOpen = nullptr);

// One line of the program's own files (ops.txt, baza.Dir, RestoreList.txt): a line
// that is valid UTF-8 is UTF-8, any other Windows-1251. exact is false when the line
// holds a byte Windows-1251 has no character for (0x98), so the text is not the line.
QString DecodeOwnLine(const QByteArray &line, bool *exact = nullptr);

// A line of the program's own files as shown, and as it is written back: the UTF-8
// of the text when the text is the whole line, else the line's own bytes, so that
// writing a file back never damages a line that could not be read.
struct OwnLine {
    QString text;
    QByteArray bytes;
};
OwnLine ReadOwnLine(const QByteArray &line);
bool ReadOwnLines(const QString &path, QList<OwnLine> &lines, QString *error = nullptr);
// A line that names a folder (baza.Dir, a folder setting): bytes that are not UTF-8 but
// name an existing folder as they are stay those bytes, shown as NativeNames::Display
// shows them; a line whose bytes name nothing is read as ReadOwnLine reads it (a path
// written on Windows-1251 systems, whose folder here has a UTF-8 name).
OwnLine ReadFolderLine(const QByteArray &line);
// The lines of one of the program's own files as bytes, a leading byte-order mark dropped.
bool ReadRawLines(const QString &path, QList<QByteArray> &lines, QString *error = nullptr);

// Writes lines of bytes whole and atomically, each ended by CR LF.
bool WriteRawLines(const QString &path, const QList<QByteArray> &lines, QString *error = nullptr);

// Reads a whole text file in either encoding. On failure returns false and sets
// error to the system's reason.
bool ReadLines(const QString &path, QStringList &lines, QString *error = nullptr);

// Writes the lines whole and atomically, each ended by CR LF, in UTF-8.
// On failure returns false, leaves any earlier file as it was and sets error.
bool WriteLinesUtf8(const QString &path, const QStringList &lines, QString *error = nullptr);

// Writes bytes whole and atomically (flushed to disk before it replaces the old file).
// With syncFolder the new name is on disk too before returning.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr,
                bool syncFolder = false);

// Appends bytes; with sync they are flushed to disk before returning.
bool Append(const QString &path, const QByteArray &bytes, bool sync, QString *error = nullptr);
inline bool AppendDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr) {
    return Append(path, bytes, true, error);
}

}  // namespace TextFiles
