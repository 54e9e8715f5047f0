// The main window's side of filing and of the name sources: the handlers that hand
// over to their controllers, and what the controllers see of the window.
#include "app/UnitTomesifter.h"

#include "dupes/DuplicateLine.h"
#include "fileops/FilingController.h"
#include "fileops/FilingView.h"
#include "fileops/MainFileOps.h"
#include "platform/ListBytes.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

// The window as filing sees it.
class TFormTomesifter::FilingSide : public QObject, public FilingView {
public:
    explicit FilingSide(TFormTomesifter *w) : QObject(w), m_w(w) {}

    bool CurrentDocument(int *row, QString *entry, QByteArray *path) const override {
        const int i = m_w->LBFiles->currentRow();
        if (m_w->LBFiles->count() == 0 || i < 0)
            return false;
        *row = i;
        *entry = m_w->LBFiles->item(i)->text();
        *path = ListBytes::FullPath(m_w->EditDir->text(), m_w->LBFiles->item(i));
        return true;
    }

    FilingSettings Settings() const override {
        FilingSettings s;
        s.findRazd = m_w->CheckBoxFindRazdInNameFile->isChecked();
        s.razdel = m_w->EditRazdel->text();
        s.porog = m_w->SpinEditPorog->value() / double(m_w->SpinEditPorog->maximum());
        s.fileBookmarks = m_w->EditBookmarks->text();
        s.roots = ListBoxLines(m_w->ListBoxBazDir);
        s.speedHeight = m_w->height();
        return s;
    }

    bool ConfirmFiling(const QString &path) override { return !m_w->Dupes || m_w->Dupes->ConfirmFiling(path, m_w); }

    bool ReleaseDocument() override {
        m_w->ReleaseDocument();
        return !ReleaseDocumentFailed();
    }

    bool JournalAhead(const QByteArray &line) override { return ::JournalAhead(m_w->ListBoxRest, line); }
    void JournalMoved(const QByteArray &line) override { ::JournalMoved(m_w->ListBoxRest, line); }
    void JournalNotMoved() override { ::JournalNotMoved(m_w->ListBoxRest); }

private:
    TFormTomesifter *m_w;
};

void TFormTomesifter::wireFilingAndNames() {
    Filing = new FilingController(*new FilingSide(this), this, this);
    // A filed document leaves the list; the one that took its place is shown.
    connect(Filing, &FilingController::filed, this, [this](int row, const QString &from, const QString &to) {
        if (Dupes)
            Dupes->Moved(from, to);
        delete LBFiles->takeItem(row);
        LBFiles->setCurrentRow(qMin(row, LBFiles->count() - 1));
        ShowCurrentDocument();
        if (PanelFiles->isVisible())
            LBFiles->setFocus();
    });
}

void TFormTomesifter::TakeDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName, TFormBN *) {
    Filing->SetDialogs(newBook, changeName);
}

// ---- filing ----

void TFormTomesifter::FileIntoBookFolder() { Filing->FileIntoBookFolder(); }

void TFormTomesifter::OpenNewBookWith(const QString &text) {
    CommandScope scope(this);
    if (scope.Entered())
        Filing->OpenNewBookWith(text);
}

void TFormTomesifter::SpeedButtonNewDocClick() {
    CommandScope scope(this);
    if (scope.Entered())
        FileIntoBookFolder();
}
