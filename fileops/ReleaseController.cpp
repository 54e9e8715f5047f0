// Release and delete of the shown document, and the Restore tab's commands.
#include "fileops/ReleaseController.h"

#include "fileops/BookFolders.h"
#include "fileops/JournalAhead.h"
#include "fileops/ReleaseView.h"
#include "fileops/RestoreJournal.h"
#include "fileops/SideFiles.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/MessageTexts.h"
#include "platform/MoveWithProgress.h"
#include "platform/NativeNames.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

// Whether the last release of any controller failed (read by the filing command).
bool g_lastReleaseFailed = false;

// The wait for the viewer gives up after this long and the command goes on.
constexpr qint64 kReleaseBoundMs = 10000;

// "Ошибка переноса файла!(Error) ", the path, and on a second line the reason.
QString moveFailedText(const QString &path, const QString &reason) {
    return ReleaseController::tr("Ошибка переноса файла!(Error) %1\n%2").arg(path, reason);
}

QString moveFailedText(const QString &path, const MoveFailure &failure) {
    return moveFailedText(path, MoveFailureReason(failure));
}

// Lets pending events run for ms milliseconds, never past the bound.
void pauseProcessing(int ms, const QElapsedTimer &since) {
    const qint64 left = kReleaseBoundMs - since.elapsed();
    QEventLoop loop;
    QTimer::singleShot(int(qBound<qint64>(0, qint64(ms), qMax<qint64>(0, left))), &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

bool ReleaseDocumentFailed() { return g_lastReleaseFailed; }

ReleaseController::ReleaseController(ReleaseView &view, QObject *parent) : QObject(parent), m_view(view) {}

bool ReleaseController::ReleaseDocument() {
    m_releaseFailed = g_lastReleaseFailed = false;
    const int delay = m_view.ReleaseDelay();
    const QString placeholder = ProgramFolder::CachePath() + QStringLiteral("Temp_wait.txt");
    const QByteArray text = "Delay for guaranteed closing the document= " + QByteArray::number(delay) + " mc\r\n";
    QFile f(placeholder);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush()) {
        Desktop::ShowError(MessageTexts::CannotCreateFile(placeholder, f.errorString()));
        m_releaseFailed = g_lastReleaseFailed = true;
        return false;
    }
    f.close();
    m_released = true;
    m_view.StopViewer();
    m_view.NavigateViewer(placeholder);

    // While the viewer lets go of the document the window takes no input and no hot
    // key: a click or key now would start a command on a document about to move.
    const std::shared_ptr<void> hold = m_view.HoldInput();
    QElapsedTimer since;
    since.start();
    pauseProcessing(delay, since);
    while (m_view.ViewerReadyState() < 3 && since.elapsed() < kReleaseBoundMs) {
        QCoreApplication::processEvents();
        pauseProcessing(qMax(delay, 1), since);
    }
    return true;
}

void ReleaseController::DeleteCurrentDocument() {
    if (std::exchange(m_releaseFailed, false))
        return;
    const bool released = std::exchange(m_released, false);
    // Stopped after the viewer let go of it: the document is shown again.
    if (!deleteCurrent() && released)
        Q_EMIT documentKept();
}

bool ReleaseController::deleteCurrent() {
    const ShownDocument document = m_view.CurrentDocument();
    if (document.IsNone())
        return false;
    // No holding folder set: a silent stop, as the user has come to expect. One that is
    // set but is not there is said.
    const QString holding = m_view.HoldingFolder();
    if (holding.isEmpty())
        return false;
    const QByteArray holdingBytes = NativeNames::PathBytes(holding);
    if (!NativeNames::IsFolder(holdingBytes)) {
        Desktop::ShowMessage(tr("Папка для удаляемых документов не найдена: %1\n"
                                "Укажите существующую папку на вкладке «Настройки (Options)».")
                                 .arg(NativeNames::Display(holdingBytes)));
        return false;
    }

    // The document by its exact bytes; messages show it as the list does.
    const QByteArray &sourceBytes = document.path;
    const QByteArray targetBytes = holdingBytes + sourceBytes.mid(sourceBytes.lastIndexOf('/'));
    const QString &source = document.shownPath;
    if (HasLineBreak(sourceBytes) || HasLineBreak(targetBytes)) {
        Desktop::ShowMessage(moveFailedText(source, LineBreakReason()));
        return false;
    }

    // Written ahead: the line is on disk before the document leaves its folder.
    const QByteArray line = RestoreJournal::LineBytes(sourceBytes, targetBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::DeleteMarker());
    if (!JournalAhead(m_journal, line))
        return false;
    MoveFailure failure;
    // A delete cut short after its copy reached the holding folder is finished now.
    if (!MoveWithProgress(m_view.DialogParent(), sourceBytes, targetBytes, MoveCaption(sourceBytes), &failure,
                          FileMove::Existing::FinishIfIdentical)) {
        notMoved(source, line, failure);
        return false;
    }
    JournalMoved(m_journal, line);
    Q_EMIT documentMoved(document.openPath, NativeNames::TextPath(targetBytes));
    if (!RemoveSideFilesNative(sourceBytes))
        Desktop::ShowMessage(tr("Ошибка удаление вспомог.файлов у файла:%1").arg(source));
    Q_EMIT documentRemoved(document.row);
    return true;
}

void ReleaseController::notMoved(const QString &path, const QByteArray &line, const MoveFailure &failure) {
    // Nothing moved: the line written ahead goes (it stays when the document reached its
    // target all the same). The user's own cancel is no failure.
    JournalFailed(m_journal, line, failure);
    if (failure.step != MoveFailure::Step::Cancelled)
        Desktop::ShowMessage(moveFailedText(path, failure));
}

void ReleaseController::ShowJournalLine() {
    const int i = m_view.CurrentJournalRow();
    if (i < 0 || i >= m_journal.Count())
        return;
    const QByteArray line = m_journal.Bytes(i);
    const QList<QByteArray> fields = RestoreJournal::Fields(line);
    if (fields.size() < 2)
        return;
    // A path may hold ";": the cut whose held file is there and whose place is free,
    // when only one is; else one that was restored already; else the pieces.
    RestoreJournal::Cut cut{fields[0], fields[1]};
    const bool whole = RestoreJournal::RestoreCut(line, &cut) || RestoreJournal::RestoredCut(line, &cut);
    if (!whole)
        cut = RestoreJournal::Cut{fields[0], fields[1]};
    m_from = cut.from;
    m_to = cut.to;
    m_inPieces = !whole;
    m_marker = RestoreJournal::MarkerOf(line);
    m_view.ShowRestorePaths(NativeNames::Display(m_from), RestoreJournal::IsFile(m_from), NativeNames::Display(m_to),
                            RestoreJournal::IsFile(m_to));
}

void ReleaseController::Restore() {
    if (m_inPieces) {
        Desktop::ShowMessage(tr("Восстановление невозможно: путь в строке журнала содержит "
                           "знак \";\", и место файла нельзя определить однозначно. "
                           "Перенесите файл вручную."));
        return;
    }
    const QString to = NativeNames::Display(m_to);
    const QByteArray fromBytes = m_from, toBytes = m_to;
    MoveFailure failure;
    if (fromBytes.isEmpty() || toBytes.isEmpty()) {
        failure.code = ENOENT;
        Desktop::ShowMessage(moveFailedText(to, failure));
        return;
    }
    const QByteArray line = RestoreJournal::LineBytes(fromBytes, toBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::RestoreMarker());
    if (!JournalAhead(m_journal, line))
        return;
    if (!MoveWithProgress(m_view.DialogParent(), toBytes, fromBytes, MoveCaption(toBytes), &failure)) {
        notMoved(to, line, failure);
        return;
    }
    JournalMoved(m_journal, line);
    Q_EMIT documentMoved(NativeNames::TextPath(toBytes), NativeNames::TextPath(fromBytes));
    if (m_marker == RestoreJournal::FilingMarker())
        RemoveEmptiedBookFolders(toBytes);
}

void ReleaseController::ViewHeld() {
    if (RestoreJournal::IsFile(m_to))
        Desktop::OpenWithUserApplication(NativeNames::TextPath(m_to));
}

void ReleaseController::ClearJournal() {
    m_journal.Clear();
    const QString path = RestoreJournalPath();
    QString error;
    if (!RestoreJournal::Clear(path, &error))
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
}
