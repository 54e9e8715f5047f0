#pragma once
// The restore journal: its lines and the file that keeps them.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

// The restore journal: one line per move to the holding folder, into a book folder
// and back, kept in RestoreList.txt line for line as in the Restore tab's list.
//
// Written ahead: a move's line is on disk before the document leaves its folder, at
// first without its line break; the break follows once the move is done, and a move
// that fails takes its line out again. A last line without a break is therefore a
// move in doubt, and the next start looks at the files to settle it.
//
// Paths are kept as the file system's bytes. A line whose paths are valid UTF-8 is
// UTF-8 text; a line with a path that is not holds that path's bytes as they are and
// the rest in UTF-8, so it is told from a line carried over in Windows-1251 by its
// marker, which is then in UTF-8.
namespace RestoreJournal {

QString DeleteMarker();   // " СОРТИРОВКА "
QString RestoreMarker();  // " ВОССТАНОВЛЕНИЕ "
QString FilingMarker();   // " В КНИГУ "

// From;To; date  time;marker; with the date in the locale's short form and the time
// with hours, minutes and seconds in the locale's form.
QString Line(const QString &from, const QString &to, const QDateTime &when, const QString &marker,
             const QLocale &locale = QLocale::system());
// The same line with the paths' own bytes.
QByteArray LineBytes(const QByteArray &from, const QByteArray &to, const QDateTime &when,
                     const QString &marker, const QLocale &locale = QLocale::system());

// The texts before each ";" of a line, in order; whatever follows the last ";" is
// not a field.
QStringList Fields(const QString &line);
QList<QByteArray> Fields(const QByteArray &line);

// The line as the Restore tab shows it: valid UTF-8 as UTF-8; a line of exact path
// bytes with each name that is not UTF-8 read as Windows-1251; any other line as
// Windows-1251. exact is false when the text is not the whole line.
QString LineText(const QByteArray &line, bool *exact = nullptr);
// The bytes a line read from the file is kept and written back as: the UTF-8 of its
// text when that says all, else the line itself.
QByteArray KeptBytes(const QByteArray &line);

// The line's marker (one of the three above), or an empty text.
QString MarkerOf(const QByteArray &line);

// Every way of cutting the paths of a line into From and To. A path may hold ";",
// so a line with more than four fields can be cut in several places.
struct Cut {
    QByteArray from, to;
};
QList<Cut> Cuts(const QByteArray &line);

using Exists = std::function<bool(const QByteArray &path)>;
bool PathExists(const QByteArray &path);  // anything at the path (a link too)
bool IsFile(const QByteArray &path);      // a file, or a link to one

// The cut a restore acts on: the only one, or else the only one whose To is a file
// and whose From is free. Nothing when no cut, or more than one, answers.
bool RestoreCut(const QByteArray &line, Cut *cut, const Exists &isFile = IsFile,
                const Exists &exists = PathExists);
// The same for a line whose document is back already: From a file, To free.
bool RestoredCut(const QByteArray &line, Cut *cut, const Exists &isFile = IsFile,
                 const Exists &exists = PathExists);

// Whether the files show that the move of a line in doubt never took place: its
// document is still where it was and not where it was going.
bool MoveNeverHappened(const QByteArray &line, const Exists &exists = PathExists);

// A move that took place may have been cut short between publishing its copy and
// removing its source: the source goes when the file at the target is its identical
// copy. True when a source was removed.
bool FinishCutShortMove(const QByteArray &line, const Exists &exists = PathExists);

// Reads the journal file; lastOpen tells whether its last line has no line break.
bool Read(const QString &path, QList<QByteArray> &lines, bool *lastOpen, QString *error = nullptr);
// Settles a last line in doubt: it goes when its move never happened (the file is
// written again without it), else the move is finished (FinishCutShortMove) and the
// line gets its line break. Returns false when the file cannot be written.
bool Settle(const QString &path, QList<QByteArray> &lines, bool lastOpen, const Exists &exists = PathExists,
            QString *error = nullptr);

using Lines = std::function<QList<QByteArray>()>;

// Puts the line at the end of the file, without its line break, on disk before
// returning. The file is written whole from lines() and the new line unless it is
// exactly as this program last left it. Only then may the move start.
bool Begin(const QString &path, const QByteArray &line, const Lines &lines, QString *error = nullptr);
// The move is done: the line gets its line break (a break lost to a crash is put
// back by the next start, which finds the move done).
void Confirm(const QString &path);
// The move failed: the file is written again whole from lines(), without the line.
bool Withdraw(const QString &path, const Lines &lines, QString *error = nullptr);

// Empties the file, on disk before returning.
bool Clear(const QString &path, QString *error = nullptr);

}  // namespace RestoreJournal
