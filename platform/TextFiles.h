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

// Reads a whole text file in either encoding. On failure returns false and sets
// error to the system's reason.
bool ReadLines(const QString &path, QStringList &lines, QString *error = nullptr);

// Writes the lines whole and atomically, each ended by CR LF, in UTF-8.
// On failure returns false, leaves any earlier file as it was and sets error.
bool WriteLinesUtf8(const QString &path, const QStringList &lines, QString *error = nullptr);

// Writes bytes whole and atomically (flushed to disk before it replaces the old file).
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);

// Appends bytes and flushes them to disk before returning.
bool AppendDurably(const QString &path, const QByteArray &bytes, QString *error = nullptr);

}  // namespace TextFiles
