// The main window's side of the browse and release controllers: the handlers that
// forward to them, their wiring, and the window as they see it.
#include "app/Settings.h"
#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "browse/BrowseView.h"
#include "dupes/DuplicateLine.h"
#include "fileops/ReleaseController.h"
#include "fileops/ReleaseView.h"
#include "platform/Colours.h"
#include "platform/HotKeys.h"
#include "platform/ListMirror.h"
#include "platform/RootFolders.h"
#include "ui_UnitTomesifter.h"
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
    // The filter sits on the application object, so every event of the main thread passes through
    // eventFilter before its receiver sees it. The hold lasts exactly as long as this object does.
    InputHold(QWidget *window, QObject *hotKeys) : m_window(window), m_hotKeys(hotKeys) {
        qApp->installEventFilter(this);
        // blockSignals returns the state it replaces. Keeping it lets a hold taken inside another
        // put back "blocked" when it ends, so the hot keys stay quiet until the outer hold ends as
        // well.
        if (m_hotKeys)
            m_hotKeysBlocked = m_hotKeys->blockSignals(true);
    }
    ~InputHold() override {
        qApp->removeEventFilter(this);
        if (m_hotKeys)
            m_hotKeys->blockSignals(m_hotKeysBlocked);
    }

protected:
    // Returning true swallows the event. Painting, timers and the rest fall through to false, so
    // the window goes on drawing while input is held.
    bool eventFilter(QObject *watched, QEvent *event) override {
        switch (event->type()) {
        // Shortcut events are swallowed whoever receives them, with no check of the window, so a
        // shortcut belonging to another window of the program is held too.
        case QEvent::Shortcut:
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            // isAncestorOf does not cross into another window. A dialog whose parent is the held
            // window therefore still takes clicks and keys, and a question asked during the hold
            // can be answered. Receivers that are not widgets pass.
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
    // A copy of the field's own palette is changed, in its Text role alone. The background is read
    // from that same palette, so the shade chosen suits a light or a dark field.
    QPalette p = edit->palette();
    const QColor base = p.color(QPalette::Base);
    p.setColor(QPalette::Text, isFile ? Colours::ReadableGreen(base) : Colours::ReadableRed(base));
    edit->setPalette(p);
}

}  // namespace

// The window as browsing sees it.
class TFormTomesifter::BrowseSide : public QObject, public BrowseView {
public:
    // Making the window the QObject parent gives it ownership, so nobody else has to delete this
    // adapter.
    explicit BrowseSide(TFormTomesifter *w) : QObject(w), m_w(w) {}

    // The fields are read afresh on each call, so an edited mask or filter counts from the next
    // scan without any notification. The folder goes through DocumentsFolder, because the text
    // shown may not be the exact path.
    ScanRequest ScanSettings() const override {
        ScanRequest request;
        request.dir = DocumentsFolder();
        request.masks = m_w->ui->EditExt->text();
        request.subdirs = m_w->ui->CheckBoxSubDir->isChecked();
        request.filterOn = m_w->ui->CheckBoxFilter->isChecked();
        request.filter = m_w->ui->EditFilter->text();
        return request;
    }

    int CurrentRow() const override { return m_w->ui->LBFiles->currentRow(); }

    // A row outside the list means "no document". With three documents, rows 0 to 2 select one,
    // while -1 or 3 clears the list.
    void SelectDocument(int row) override {
        QListWidget *list = m_w->ui->LBFiles;
        if (row >= 0 && row < list->count()) {
            list->setCurrentRow(row);
        } else {
            // Qt keeps the current row and the selection apart, so both are cleared here.
            list->setCurrentRow(-1);
            list->clearSelection();
        }
    }

    QString DocumentsFolder() const override { return Settings::DocumentsFolder(m_w->ui->EditDir->text()); }
    void SetTitle(const QString &title) override { m_w->setWindowTitle(title); }
    void StopViewer() override { m_w->ui->WBAll->Stop(); }
    void NavigateViewer(const QString &address) override { m_w->ui->WBAll->Navigate(address); }

    // The tooltip goes with the text; otherwise it would go on describing text that has been
    // removed.
    void ClearDropText() override {
        m_w->ui->EditDropText->clear();
        m_w->ui->EditDropText->setToolTip(QString());
    }

    // isHidden reports the panel's own flag, so the answer is right even while the whole window is
    // not on screen. FocusList asks isVisible instead, as it needs a panel that is really shown.
    bool ListHidden() const override { return m_w->ui->PanelFiles->isHidden(); }
    void SetListHidden(bool hidden) override { m_w->ui->PanelFiles->setHidden(hidden); }

    void FocusList() override {
        if (m_w->ui->PanelFiles->isVisible())
            m_w->ui->LBFiles->setFocus();
    }

    QWidget *DialogParent() override { return m_w; }

private:
    TFormTomesifter *m_w;
};

// The window as release, delete and the Restore tab see it.
class TFormTomesifter::ReleaseSide : public QObject, public ReleaseView {
public:
    explicit ReleaseSide(TFormTomesifter *w) : QObject(w), m_w(w) {}

    // Release keeps no document of its own here but asks Browse, so Browse must exist before this
    // is first called.
    ShownDocument CurrentDocument() const override { return m_w->Browse->Current(); }
    QString HoldingFolder() const override { return Settings::HoldingFolder(m_w->ui->EDirToDel->text()); }
    int ReleaseDelay() const override { return m_w->ui->SpinEditSleepDel->value(); }
    void StopViewer() override { m_w->ui->WBAll->Stop(); }
    void NavigateViewer(const QString &address) override { m_w->ui->WBAll->Navigate(address); }
    int ViewerReadyState() const override { return m_w->ui->WBAll->ReadyState(); }
    // The shared pointer remembers how to destroy an InputHold although its type is void. Input
    // comes back when the last copy goes, so the caller must keep the result for as long as the
    // hold is needed.
    std::shared_ptr<void> HoldInput() override { return std::make_shared<InputHold>(m_w, m_w->HotKeysBackend); }
    QWidget *DialogParent() override { return m_w; }
    int CurrentJournalRow() const override { return m_w->ui->ListBoxRest->currentRow(); }

    void ShowRestorePaths(const QString &from, bool fromIsFile, const QString &to, bool toIsFile) override {
        showPath(m_w->ui->EditFrom, from, fromIsFile);
        showPath(m_w->ui->EditTo, to, toIsFile);
    }

private:
    TFormTomesifter *m_w;
};

// Browse is made first, because the release side reads it and the connections below join the two.
void TFormTomesifter::createBrowseAndRelease() {
    Browse = new BrowseController(*new BrowseSide(this), this);
    Release = new ReleaseController(*new ReleaseSide(this), this);
    // The lists show the controllers' data.
    MirrorLines(ui->LBFiles, Browse->Documents());
    MirrorLines(ui->ListBoxRest, Release->Journal());
    // The duplicate line looks at every document chosen, and follows every move.
    connect(Browse, &BrowseController::documentChosen, this, [this](const ShownDocument &document) {
        // Dupes is tested when the signal arrives, not when it is connected, so this wiring does
        // not need it to exist yet.
        if (Dupes)
            Dupes->DocumentShown(document.openPath, Roots->Paths(), Settings::DocumentsFolder(ui->EditDir->text()));
    });
    connect(Release, &ReleaseController::documentMoved, this, [this](const QString &from, const QString &to) {
        if (Dupes)
            Dupes->Moved(from, to);
    });
    // Qt calls slots in the order they were connected. wireProposals joins the same signal and
    // counts on the suggestions being loaded first, so it has to run after this method.
    connect(Browse, &BrowseController::documentShown, this,
            [this](const ShownDocument &document) { LoadNameSuggestions(document.openPath); });
    // A deleted document leaves the list; the next one is shown.
    connect(Release, &ReleaseController::documentRemoved, Browse, &BrowseController::DropDocument);
    // A delete that stopped after the release shows the document again.
    connect(Release, &ReleaseController::documentKept, Browse, &BrowseController::ShowCurrent);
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

// If the scope cannot be entered, the click is dropped whole: neither the release nor the delete
// runs.
void TFormTomesifter::SpeedButtonDelFileClick() {
    CommandScope scope(this);
    if (!scope.Entered())
        return;
    // The release comes before the delete. Should the delete then stop, documentKept leads back to
    // Browse, which shows the document again.
    ReleaseDocument();
    DeleteCurrentDocument();
}

void TFormTomesifter::ListBoxRestClick() { Release->ShowJournalLine(); }
void TFormTomesifter::ListBoxRestDblClick() { ButtonViewClick(); }

// Takes the same command scope as the delete button, so a restore is skipped when the scope is
// refused.
void TFormTomesifter::ButtonRestoreClick() {
    CommandScope scope(this);
    if (scope.Entered())
        Release->Restore();
}

void TFormTomesifter::ButtonViewClick() { Release->ViewHeld(); }
void TFormTomesifter::ButtonClearListRestoreClick() { Release->ClearJournal(); }
