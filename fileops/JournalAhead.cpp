// The restore journal written ahead of the moves, on the Restore tab's list.
#include "fileops/JournalAhead.h"

#include "fileops/RestoreJournal.h"
#include "fileops/RestoreList.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/MessageTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/StepSeam.h"
#include "platform/Desktop.h"

#include <QCoreApplication>

namespace {

class JournalTexts {
    // Gives the free functions here a tr() whose translation context is "JournalAhead"; with
    // another context name, translations stored under this one would no longer be found.
    Q_DECLARE_TR_FUNCTIONS(JournalAhead)
};

// The lambda holds the list by reference and reads it only when called, so it must not outlive the
// journal.
RestoreJournal::Lines linesOf(const RestoreList &journal) {
    return [&journal] { return journal.AllBytes(); };
}

}  // namespace

QString RestoreJournalPath() { return ProgramFolder::Path() + QStringLiteral("RestoreList.txt"); }

bool JournalAhead(const RestoreList &journal, const QByteArray &line) {
    const QString path = RestoreJournalPath();
    QString error;
    if (RestoreJournal::Begin(path, line, linesOf(journal), &error))
        return true;
    // The error is shown here, so a caller only has to stop on false, as the filing does, without
    // a second message.
    Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
    return false;
}

void JournalMoved(RestoreList &journal, const QByteArray &line) {
    StepSeam::Reach("moved", line.left(line.indexOf(';')));
    RestoreJournal::Confirm(RestoreJournalPath());
    // The line joins the list only now, so until the move is done linesOf yields the journal
    // without it.
    journal.AddLine(line);
}

void JournalNotMoved(const RestoreList &journal) {
    // Should this fail too, the line stays in doubt and the next start takes it out.
    const QString path = RestoreJournalPath();
    QString error;
    // The list never received the failed move's line, so linesOf supplies just the lines that are
    // to remain.
    if (!RestoreJournal::Withdraw(path, linesOf(journal), &error))
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
}

void JournalFailed(RestoreList &journal, const QByteArray &line, const MoveFailure &failure) {
    if (ReachedTarget(failure))
        JournalMoved(journal, line);
    else
        JournalNotMoved(journal);
}

bool HasLineBreak(const QByteArray &path) { return path.contains('\n') || path.contains('\r'); }

QString LineBreakReason() {
    return ReasonLine(JournalTexts::tr("в пути есть перевод строки (CR или LF), а такой путь нельзя записать "
                                      "в журнал восстановления; переименуйте файл"));
}

void LoadRestoreJournal(RestoreList &journal) {
    const QString path = RestoreJournalPath();
    QList<QByteArray> lines;
    bool lastOpen = false;
    QString error;
    if (!RestoreJournal::Read(path, lines, &lastOpen, &error)) {
        Desktop::ShowError(MessageTexts::CannotOpenFile(path, error));
        // The list keeps what it held; Reset is not reached.
        return;
    }
    // Settled before the list is built, so that a move cut short is decided first. A failure here
    // is shown but does not stop the loading.
    if (!RestoreJournal::Settle(path, lines, lastOpen, RestoreJournal::PathExists, &error))
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
    QList<LineList::Line> listed;
    listed.reserve(lines.size());
    // Each entry pairs the text form with the exact bytes, since a file name need not be valid
    // text.
    for (const QByteArray &line : lines)
        listed.append(LineList::Line{RestoreJournal::LineText(line), line});
    journal.Reset(std::move(listed));
}
