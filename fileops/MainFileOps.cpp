// Release, delete and restore-journal handlers of the main window.
#include "fileops/MainFileOps.h"

#include "app/UnitTomesifter.h"
#include "dupes/DuplicateLine.h"
#include "fileops/BookFolders.h"
#include "fileops/RestoreJournal.h"
#include "fileops/SideFiles.h"
#include "platform/Colours.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/HotKeys.h"
#include "platform/ListBytes.h"
#include "platform/MessageTexts.h"
#include "platform/NativeNames.h"
#include "platform/ProgramFolder.h"
#include "platform/StepSeam.h"
#include "platform/Ui.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

bool g_releaseFailed = false;

// The wait for the viewer gives up after this long and the command goes on.
constexpr qint64 kReleaseBoundMs = 10000;

// Set on EditFrom while it shows pieces of a line whose paths hold ";" and cannot be
// told apart by the files: Restore then refuses.
const char kPiecesProperty[] = "journalLineInPieces";
// Set on EditFrom to the marker of the line it shows: a filing's restore takes away
// the book folder the filing made, once it is empty.
const char kMarkerProperty[] = "journalMarker";

QString journalPath() { return ProgramFolder::Path() + QStringLiteral("RestoreList.txt"); }

// "Ошибка переноса файла!(Error) ", the path, and on a second line the reason.
QString moveFailedText(const QString &path, const MoveFailure &failure) {
    return QStringLiteral("Ошибка переноса файла!(Error) ") + path + QLatin1Char('\n') + MoveFailureReason(failure);
}

// While the viewer lets go of a document the window takes no input and no hot key:
// a click or key now would start a command on a document that is about to move.
class InputHold : public QObject {
public:
    explicit InputHold(TFormTomesifter *w) : m_w(w) {
        qApp->installEventFilter(this);
        if (m_w->HotKeysBackend)
            m_hotKeysBlocked = m_w->HotKeysBackend->blockSignals(true);
    }
    ~InputHold() override {
        qApp->removeEventFilter(this);
        if (m_w->HotKeysBackend)
            m_w->HotKeysBackend->blockSignals(m_hotKeysBlocked);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Shortcut:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            auto *widget = qobject_cast<QWidget *>(watched);
            return widget && (widget == m_w || m_w->isAncestorOf(widget));
        }
        default:
            return false;
        }
    }

private:
    TFormTomesifter *m_w;
    bool m_hotKeysBlocked = false;
};

// Lets pending events run for ms milliseconds, never past the bound.
void pauseProcessing(int ms, const QElapsedTimer &since) {
    const qint64 left = kReleaseBoundMs - since.elapsed();
    QEventLoop loop;
    QTimer::singleShot(int(qBound<qint64>(0, qint64(ms), qMax<qint64>(0, left))), &loop, &QEventLoop::quit);
    loop.exec();
}

// EditFrom and EditTo show a path and keep its exact bytes, on which Restore and View act.
const char kBytesProperty[] = "pathBytes";

void showPath(QLineEdit *edit, const QByteArray &path) {
    edit->setText(NativeNames::Display(path));
    edit->setProperty(kBytesProperty, path);
    // Lime for a file that is there, red for one that is not, each kept readable on
    // the field's background.
    QPalette p = edit->palette();
    const QColor base = p.color(QPalette::Base);
    p.setColor(QPalette::Text, RestoreJournal::IsFile(path) ? Colours::ReadableGreen(base) : Colours::ReadableRed(base));
    edit->setPalette(p);
}

QByteArray pathOf(const QLineEdit *edit) {
    const QVariant kept = edit->property(kBytesProperty);
    return kept.isValid() ? kept.toByteArray() : QFile::encodeName(edit->text());
}

RestoreJournal::Lines linesOf(const QListWidget *journal) {
    return [journal] { return ListBytes::All(journal); };
}

}  // namespace

bool ReleaseDocumentFailed() { return g_releaseFailed; }

bool JournalAhead(QListWidget *journal, const QByteArray &line) {
    QString error;
    if (RestoreJournal::Begin(journalPath(), line, linesOf(journal), &error))
        return true;
    Ui::ShowError(MessageTexts::CannotCreateFile(journalPath(), error));
    return false;
}

void JournalMoved(QListWidget *journal, const QByteArray &line) {
    StepSeam::Reach("moved", line.left(line.indexOf(';')));
    RestoreJournal::Confirm(journalPath());
    ListBytes::Add(journal, RestoreJournal::LineText(line), line);
}

void JournalNotMoved(QListWidget *journal) {
    // Should this fail too, the line stays in doubt and the next start takes it out.
    QString error;
    if (!RestoreJournal::Withdraw(journalPath(), linesOf(journal), &error))
        Ui::ShowError(MessageTexts::CannotCreateFile(journalPath(), error));
}

bool HasLineBreak(const QByteArray &path) { return path.contains('\n') || path.contains('\r'); }

QString LineBreakReason() {
    return ReasonLine(QStringLiteral("в пути есть перевод строки (CR или LF), а такой путь нельзя записать "
                                     "в журнал восстановления; переименуйте файл"));
}

void LoadRestoreJournal(QListWidget *journal) {
    const QString path = journalPath();
    QList<QByteArray> lines;
    bool lastOpen = false;
    QString error;
    if (!RestoreJournal::Read(path, lines, &lastOpen, &error)) {
        Ui::ShowError(MessageTexts::CannotOpenFile(path, error));
        return;
    }
    if (!RestoreJournal::Settle(path, lines, lastOpen, RestoreJournal::PathExists, &error))
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
    for (const QByteArray &line : lines)
        ListBytes::Add(journal, RestoreJournal::LineText(line), line);
}

void TFormTomesifter::ReleaseDocument() {
    g_releaseFailed = false;
    const int delay = SpinEditSleepDel->value();
    const QString placeholder = ProgramFolder::CachePath() + QStringLiteral("Temp_wait.txt");
    const QByteArray text = "Delay for guaranteed closing the document= " + QByteArray::number(delay) + " mc\r\n";
    QFile f(placeholder);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size() || !f.flush()) {
        Ui::ShowError(MessageTexts::CannotCreateFile(placeholder, f.errorString()));
        g_releaseFailed = true;
        return;
    }
    f.close();
    WBAll->Stop();
    WBAll->Navigate(placeholder);

    InputHold hold(this);
    QElapsedTimer since;
    since.start();
    pauseProcessing(delay, since);
    while (WBAll->ReadyState() < 3 && since.elapsed() < kReleaseBoundMs) {
        QCoreApplication::processEvents();
        pauseProcessing(qMax(delay, 1), since);
    }
}

void TFormTomesifter::DeleteCurrentDocument() {
    if (std::exchange(g_releaseFailed, false))
        return;
    int i = LBFiles->currentRow();
    if (LBFiles->count() == 0 || i < 0 || i >= LBFiles->count())
        return;
    // No holding folder: a silent stop, as the user has come to expect.
    const QString holding = EDirToDel->text();
    if (holding.isEmpty() || !QFileInfo(holding).isDir())
        return;

    // The document by its exact bytes; messages show it as the list does.
    const QByteArray sourceBytes = ListBytes::FullPath(EditDir->text(), LBFiles->item(i));
    const QByteArray targetBytes = QFile::encodeName(holding) + sourceBytes.mid(sourceBytes.lastIndexOf('/'));
    const QString source = EditDir->text() + LBFiles->item(i)->text();
    if (HasLineBreak(sourceBytes) || HasLineBreak(targetBytes)) {
        Ui::ShowMessage(QStringLiteral("Ошибка переноса файла!(Error) ") + source + QLatin1Char('\n') + LineBreakReason());
        return;
    }

    // Written ahead: the line is on disk before the document leaves its folder.
    const QByteArray line = RestoreJournal::LineBytes(sourceBytes, targetBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::DeleteMarker());
    if (!JournalAhead(ListBoxRest, line))
        return;
    MoveFailure failure;
    // A delete cut short after its copy reached the holding folder is finished now.
    if (!FileMove::MoveNative(sourceBytes, targetBytes, nullptr, FileMove::Way::Auto, &failure,
                              FileMove::Existing::FinishIfIdentical)) {
        JournalNotMoved(ListBoxRest);
        Ui::ShowMessage(moveFailedText(source, failure));
        return;
    }
    JournalMoved(ListBoxRest, line);
    if (Dupes)
        Dupes->Moved(NativeNames::TextPath(sourceBytes), NativeNames::TextPath(targetBytes));
    if (!RemoveSideFilesNative(sourceBytes))
        Ui::ShowMessage(QStringLiteral("Ошибка удаление вспомог.файлов у файла:") + source);

    delete LBFiles->takeItem(i);
    if (i > LBFiles->count() - 1)
        i = LBFiles->count() - 1;
    LBFiles->setCurrentRow(i);
    ShowCurrentDocument();
    if (PanelFiles->isVisible())
        LBFiles->setFocus();
}

void TFormTomesifter::SpeedButtonDelFileClick() {
    CommandScope scope(this);
    if (!scope.Entered())
        return;
    ReleaseDocument();
    DeleteCurrentDocument();
}

void TFormTomesifter::ListBoxRestClick() {
    const int i = ListBoxRest->currentRow();
    if (i < 0 || i >= ListBoxRest->count())
        return;
    const QByteArray line = ListBytes::Of(ListBoxRest->item(i));
    const QList<QByteArray> fields = RestoreJournal::Fields(line);
    if (fields.size() < 2)
        return;
    // A path may hold ";": the cut whose held file is there and whose place is free,
    // when only one is; else one that was restored already; else the pieces.
    RestoreJournal::Cut cut{fields[0], fields[1]};
    const bool whole = RestoreJournal::RestoreCut(line, &cut) || RestoreJournal::RestoredCut(line, &cut);
    if (!whole)
        cut = RestoreJournal::Cut{fields[0], fields[1]};
    showPath(EditFrom, cut.from);
    showPath(EditTo, cut.to);
    EditFrom->setProperty(kPiecesProperty, !whole);
    EditFrom->setProperty(kMarkerProperty, RestoreJournal::MarkerOf(line));
}

void TFormTomesifter::ListBoxRestDblClick() { ButtonViewClick(); }

void TFormTomesifter::ButtonRestoreClick() {
    CommandScope scope(this);
    if (!scope.Entered())
        return;
    if (EditFrom->property(kPiecesProperty).toBool()) {
        Ui::ShowMessage(QStringLiteral("Восстановление невозможно: путь в строке журнала содержит "
                                       "знак \";\", и место файла нельзя определить однозначно. "
                                       "Перенесите файл вручную."));
        return;
    }
    const QString to = EditTo->text();
    const QByteArray fromBytes = pathOf(EditFrom), toBytes = pathOf(EditTo);
    MoveFailure failure;
    if (fromBytes.isEmpty() || toBytes.isEmpty()) {
        failure.code = ENOENT;
        Ui::ShowMessage(moveFailedText(to, failure));
        return;
    }
    const QByteArray line = RestoreJournal::LineBytes(fromBytes, toBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::RestoreMarker());
    if (!JournalAhead(ListBoxRest, line))
        return;
    if (!FileMove::MoveNative(toBytes, fromBytes, nullptr, FileMove::Way::Auto, &failure)) {
        JournalNotMoved(ListBoxRest);
        Ui::ShowMessage(moveFailedText(to, failure));
        return;
    }
    JournalMoved(ListBoxRest, line);
    if (Dupes)
        Dupes->Moved(NativeNames::TextPath(toBytes), NativeNames::TextPath(fromBytes));
    if (EditFrom->property(kMarkerProperty).toString() == RestoreJournal::FilingMarker())
        RemoveEmptiedBookFolders(toBytes);
}

void TFormTomesifter::ButtonViewClick() {
    const QByteArray to = pathOf(EditTo);
    if (RestoreJournal::IsFile(to))
        Ui::OpenWithUserApplication(NativeNames::TextPath(to));
}

void TFormTomesifter::ButtonClearListRestoreClick() {
    ListBoxRest->clear();
    const QString path = journalPath();
    QString error;
    if (!RestoreJournal::Clear(path, &error))
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
}
