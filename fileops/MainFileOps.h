#pragma once
// What the filing commands need to know of the release step.
#include <QByteArray>
#include <QString>

class QListWidget;

// True when the last ReleaseDocument could not write its placeholder file; the
// command that called it must stop there and move nothing.
bool ReleaseDocumentFailed();

// The restore journal, written ahead of every move that it records: the line is on
// disk before the move starts (false, the error shown, when it cannot be written),
// finished and shown once the move is done, and taken out when the move failed.
bool JournalAhead(QListWidget *journal, const QByteArray &line);
void JournalMoved(QListWidget *journal, const QByteArray &line);
void JournalNotMoved(QListWidget *journal);

// A path with a line break (CR or LF) cannot be written as one journal line: such a
// move is refused before anything moves. The reason line of that refusal.
bool HasLineBreak(const QByteArray &path);
QString LineBreakReason();

// Fills the Restore tab's list from RestoreList.txt, after settling a last line whose
// move was cut short: shown only when the move took place.
void LoadRestoreJournal(QListWidget *journal);
