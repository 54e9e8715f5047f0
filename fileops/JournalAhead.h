#pragma once
// The restore journal written ahead of the moves, and what the filing commands need
// to know of the release step.
#include <QByteArray>
#include <QString>

class RestoreList;
struct MoveFailure;

// True when the last release of the shown document could not write its placeholder
// file; the command that called it must stop there and move nothing.
bool ReleaseDocumentFailed();

// The path of the journal file, RestoreList.txt in the program folder.
QString RestoreJournalPath();

// The restore journal, written ahead of every move that it records: the line is on
// disk before the move starts (false, the error shown, when it cannot be written),
// finished and listed once the move is done, and taken out when the move failed.
bool JournalAhead(const RestoreList &journal, const QByteArray &line);
void JournalMoved(RestoreList &journal, const QByteArray &line);
void JournalNotMoved(const RestoreList &journal);
// After a failed move: its line stays, as for a move done, when the document reached
// its target all the same (its source's name was taken by another file meanwhile);
// else it is taken out.
void JournalFailed(RestoreList &journal, const QByteArray &line, const MoveFailure &failure);

// A path with a line break (CR or LF) cannot be written as one journal line: such a
// move is refused before anything moves. The reason line of that refusal.
bool HasLineBreak(const QByteArray &path);
QString LineBreakReason();

// Fills the journal's list from RestoreList.txt, after settling a last line whose
// move was cut short: listed only when the move took place, and finished (the source
// removed) when it was cut short with two identical copies.
void LoadRestoreJournal(RestoreList &journal);
