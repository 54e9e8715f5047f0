#pragma once
// The restore journal: its lines and the file that keeps them.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// The restore journal: one line per move to the holding folder and back, kept in
// RestoreList.txt line for line as in the Restore tab's list.
namespace RestoreJournal {

QString DeleteMarker();   // " СОРТИРОВКА "
QString RestoreMarker();  // " ВОССТАНОВЛЕНИЕ "

// From;To; date  time;marker; with the date in the locale's short form and the time
// with hours, minutes and seconds in the locale's form.
QString Line(const QString &from, const QString &to, const QDateTime &when, const QString &marker,
             const QLocale &locale = QLocale::system());

// The texts before each ";" of a line, in order; whatever follows the last ";" is
// not a field.
QStringList Fields(const QString &line);

// Adds one line at the end of the file and has it on disk before returning. The file
// is first written whole from allLines() (the journal with the new line) unless it is
// exactly as this program last left it, so a file read in another encoding or changed
// meanwhile never gets a foreign line mixed in.
bool Append(const QString &path, const QString &line, const std::function<QStringList()> &allLines,
            QString *error = nullptr);

// Empties the file, on disk before returning.
bool Clear(const QString &path, QString *error = nullptr);

}  // namespace RestoreJournal
