// Release, delete and restore-journal handlers of the main window.
#include "fileops/MainFileOps.h"

#include "app/UnitTomesifter.h"
#include "fileops/RestoreJournal.h"
#include "fileops/SideFiles.h"
#include "platform/FileMove.h"
#include "platform/HotKeys.h"
#include "platform/MessageTexts.h"
#include "platform/ProgramFolder.h"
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

#include <utility>

namespace {

bool g_releaseFailed = false;

// The wait for the viewer gives up after this long and the command goes on.
constexpr qint64 kReleaseBoundMs = 10000;

// Set on EditFrom while it shows a line that split into more than four fields: a
// path of that line held ";", so the two paths shown are only pieces.
const char kPiecesProperty[] = "journalLineInPieces";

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

void colourByExistence(QLineEdit *edit) {
    const QFileInfo fi(edit->text());
    const bool exists = !edit->text().isEmpty() && fi.exists() && !fi.isDir();
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, exists ? QColor(0, 255, 0) : QColor(255, 0, 0));
    edit->setPalette(p);
}

// A journal line goes into the list and, at once and durably, into RestoreList.txt.
void addJournalLine(QListWidget *list, const QString &line) {
    list->addItem(line);
    const QString path = journalPath();
    QString error;
    const bool ok = RestoreJournal::Append(path, line, [list] {
        QStringList lines;
        lines.reserve(list->count());
        for (int i = 0; i < list->count(); ++i)
            lines << list->item(i)->text();
        return lines;
    }, &error);
    if (!ok)
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
}

}  // namespace

bool ReleaseDocumentFailed() { return g_releaseFailed; }

void TFormTomesifter::ReleaseDocument() {
    g_releaseFailed = false;
    const int delay = SpinEditSleepDel->value();
    const QString placeholder = ProgramFolder::Path() + QStringLiteral("Temp_wait.txt");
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

    const QString entry = LBFiles->item(i)->text();
    const QString source = EditDir->text() + entry;
    const QString target = holding + QLatin1Char('/') + entry.mid(entry.lastIndexOf(QLatin1Char('/')) + 1);
    MoveFailure failure;
    if (!MoveFileNoReplace(source, target, nullptr, &failure)) {
        Ui::ShowMessage(moveFailedText(source, failure));
        return;
    }
    if (!RemoveSideFiles(source))
        Ui::ShowMessage(QStringLiteral("Ошибка удаление вспомог.файлов у файла:") + source);
    addJournalLine(ListBoxRest, RestoreJournal::Line(source, target, QDateTime::currentDateTime(),
                                                     RestoreJournal::DeleteMarker()));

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
    const QStringList fields = RestoreJournal::Fields(ListBoxRest->item(i)->text());
    if (fields.size() < 2)
        return;
    EditFrom->setText(fields[0]);
    colourByExistence(EditFrom);
    EditTo->setText(fields[1]);
    colourByExistence(EditTo);
    EditFrom->setProperty(kPiecesProperty, fields.size() > 4);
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
    const QString from = EditFrom->text();
    const QString to = EditTo->text();
    MoveFailure failure;
    if (!MoveFileNoReplace(to, from, nullptr, &failure)) {
        Ui::ShowMessage(moveFailedText(to, failure));
        return;
    }
    addJournalLine(ListBoxRest, RestoreJournal::Line(from, to, QDateTime::currentDateTime(),
                                                     RestoreJournal::RestoreMarker()));
}

void TFormTomesifter::ButtonViewClick() {
    const QFileInfo fi(EditTo->text());
    if (!EditTo->text().isEmpty() && fi.exists() && !fi.isDir())
        Ui::OpenWithUserApplication(EditTo->text());
}

void TFormTomesifter::ButtonClearListRestoreClick() {
    ListBoxRest->clear();
    const QString path = journalPath();
    QString error;
    if (!RestoreJournal::Clear(path, &error))
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
}
