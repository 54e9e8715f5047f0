// The main window's side of the browse and release controllers: the handlers that
// forward to them, their wiring, and the window as they see it.
#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "dupes/DuplicateLine.h"
#include "fileops/ReleaseController.h"
#include "platform/Colours.h"
#include "platform/HotKeys.h"
#include "platform/ListMirror.h"
#include "platform/RootFolders.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

// While it lives the window takes no mouse or key input and no shortcut, and the hot
// keys' signals are blocked.
class InputHold : public QObject {
public:
    InputHold(QWidget *window, QObject *hotKeys) : m_window(window), m_hotKeys(hotKeys) {
        qApp->installEventFilter(this);
        if (m_hotKeys)
            m_hotKeysBlocked = m_hotKeys->blockSignals(true);
    }
    ~InputHold() override {
        qApp->removeEventFilter(this);
        if (m_hotKeys)
            m_hotKeys->blockSignals(m_hotKeysBlocked);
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
            return widget && (widget == m_window || m_window->isAncestorOf(widget));
        }
        default:
            return false;
        }
    }

private:
    QWidget *m_window;
    QObject *m_hotKeys;
    bool m_hotKeysBlocked = false;
};

// A path shown in lime when a file is there and in red when none is, each kept
// readable on the field's background.
void showPath(QLineEdit *edit, const QString &path, bool isFile) {
    edit->setText(path);
    QPalette p = edit->palette();
    const QColor base = p.color(QPalette::Base);
    p.setColor(QPalette::Text, isFile ? Colours::ReadableGreen(base) : Colours::ReadableRed(base));
    edit->setPalette(p);
}

}  // namespace

void TFormTomesifter::createBrowseAndRelease() {
    Browse = new BrowseController(*this, this);
    Release = new ReleaseController(*this, this);
    // The lists show the controllers' data.
    MirrorLines(LBFiles, Browse->Documents());
    MirrorLines(ListBoxRest, Release->Journal());
    // The duplicate line looks at every document chosen, and follows every move.
    connect(Browse, &BrowseController::documentChosen, this, [this](const ShownDocument &document) {
        if (Dupes)
            Dupes->DocumentShown(document.openPath, Roots->Texts(), EditDir->text());
    });
    connect(Release, &ReleaseController::documentMoved, this, [this](const QString &from, const QString &to) {
        if (Dupes)
            Dupes->Moved(from, to);
    });
    connect(Browse, &BrowseController::documentShown, this,
            [this](const ShownDocument &document) { LoadNameSuggestions(document.openPath); });
    // A deleted document leaves the list; the next one is shown.
    connect(Release, &ReleaseController::documentRemoved, Browse, &BrowseController::DropDocument);
}

// --- browse/ ---
void TFormTomesifter::RescanDocuments() { Browse->Rescan(); }
void TFormTomesifter::SpeedButtonRefreshDirClick() { Browse->Refresh(); }
void TFormTomesifter::ShowCurrentDocument() { Browse->ShowCurrent(); }
void TFormTomesifter::NextDocument() { Browse->Next(); }
void TFormTomesifter::PrevDocument() { Browse->Prev(); }
void TFormTomesifter::LBFilesClick() { Browse->ShowCurrent(); }
void TFormTomesifter::SpeedButtonNextFileClick() { Browse->Next(); }
void TFormTomesifter::SpeedButtonPrevFileClick() { Browse->Prev(); }
void TFormTomesifter::SpeedButtonGoToClick() { Browse->GoTo(); }
void TFormTomesifter::SpeedButtonOpenFileNewWinClick() { Browse->OpenElsewhere(); }
void TFormTomesifter::SpeedButtonCFilesClick() { Browse->ToggleList(); }

// --- fileops/: release, delete, restore ---
void TFormTomesifter::ReleaseDocument() { Release->ReleaseDocument(); }
void TFormTomesifter::DeleteCurrentDocument() { Release->DeleteCurrentDocument(); }

void TFormTomesifter::SpeedButtonDelFileClick() {
    CommandScope scope(this);
    if (!scope.Entered())
        return;
    ReleaseDocument();
    DeleteCurrentDocument();
}

void TFormTomesifter::ListBoxRestClick() { Release->ShowJournalLine(); }
void TFormTomesifter::ListBoxRestDblClick() { ButtonViewClick(); }

void TFormTomesifter::ButtonRestoreClick() {
    CommandScope scope(this);
    if (scope.Entered())
        Release->Restore();
}

void TFormTomesifter::ButtonViewClick() { Release->ViewHeld(); }
void TFormTomesifter::ButtonClearListRestoreClick() { Release->ClearJournal(); }

// --- the window as the controllers see it ---
ScanRequest TFormTomesifter::ScanSettings() const {
    ScanRequest request;
    request.dir = EditDir->text();
    request.masks = EditExt->text();
    request.subdirs = CheckBoxSubDir->isChecked();
    request.filterOn = CheckBoxFilter->isChecked();
    request.filter = EditFilter->text();
    return request;
}

int TFormTomesifter::CurrentRow() const { return LBFiles->currentRow(); }

void TFormTomesifter::SelectDocument(int row) {
    if (row >= 0 && row < LBFiles->count()) {
        LBFiles->setCurrentRow(row);
    } else {
        LBFiles->setCurrentRow(-1);
        LBFiles->clearSelection();
    }
}

ShownDocument TFormTomesifter::CurrentDocument() const { return Browse->Current(); }
void TFormTomesifter::SetTitle(const QString &title) { setWindowTitle(title); }
void TFormTomesifter::StopViewer() { WBAll->Stop(); }
void TFormTomesifter::NavigateViewer(const QString &address) { WBAll->Navigate(address); }
int TFormTomesifter::ViewerReadyState() const { return WBAll->ReadyState(); }

void TFormTomesifter::ClearDropText() {
    EditDropText->clear();
    EditDropText->setToolTip(QString());
}

bool TFormTomesifter::ListHidden() const { return PanelFiles->isHidden(); }
void TFormTomesifter::SetListHidden(bool hidden) { PanelFiles->setHidden(hidden); }

void TFormTomesifter::FocusList() {
    if (PanelFiles->isVisible())
        LBFiles->setFocus();
}

QWidget *TFormTomesifter::DialogParent() { return this; }
QString TFormTomesifter::DocumentsFolder() const { return EditDir->text(); }
QString TFormTomesifter::HoldingFolder() const { return EDirToDel->text(); }
int TFormTomesifter::ReleaseDelay() const { return SpinEditSleepDel->value(); }
std::shared_ptr<void> TFormTomesifter::HoldInput() { return std::make_shared<InputHold>(this, HotKeysBackend); }

int TFormTomesifter::CurrentJournalRow() const { return ListBoxRest->currentRow(); }

void TFormTomesifter::ShowRestorePaths(const QString &from, bool fromIsFile, const QString &to, bool toIsFile) {
    showPath(EditFrom, from, fromIsFile);
    showPath(EditTo, to, toIsFile);
}
