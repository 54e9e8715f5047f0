// The main window's side of the name proposals: the library's book folders fed from
// the root folders, the proposals of each document shown, and what they see of the window.
#include "app/UnitTomesifter.h"

#include "app/Forms.h"
#include "browse/BrowseController.h"
#include "fileops/FilingController.h"
#include "names/NamesController.h"
#include "names/ProposalsController.h"
#include "newbook/UnitNewBook.h"
#include "platform/RootFolders.h"
#include "ui_UnitTomesifter.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

// The window as the proposals see it.
class TFormTomesifter::ProposalsSide : public QObject, public ProposalsView {
public:
    explicit ProposalsSide(TFormTomesifter *w) : QObject(w), m_w(w) {}

    ProposalSettings Settings() const override {
        ProposalSettings s;
        s.on = m_w->ui->CheckBoxProposals->isChecked();
        s.porog = m_w->ui->SpinEditPorog->value() / double(m_w->ui->SpinEditPorog->maximum());
        s.findRazd = m_w->ui->CheckBoxFindRazdInNameFile->isChecked();
        s.razdel = m_w->ui->EditRazdel->text();
        // The root folder the New-book dialog was left on.
        if (FormNewBook)
            s.lastRoot = FormNewBook->SelectedRoot();
        return s;
    }

    ShownDocument CurrentDocument() const override { return m_w->Browse->Current(); }
    void EnableUseName(bool enabled) override { m_w->ui->SpeedButtonYesNB->setEnabled(enabled); }

private:
    TFormTomesifter *m_w;
};

void TFormTomesifter::wireProposals() {
    Proposals = new ProposalsController(*new ProposalsSide(this), *Names, ui->WBAll, this);
    // The library's book folders follow the root list, read on a worker.
    auto rootsChanged = [this] { Proposals->SetRoots(Roots->Paths()); };
    connect(Roots, &LineList::reset, Proposals, rootsChanged);
    connect(Roots, &LineList::appended, Proposals, rootsChanged);
    connect(Roots, &LineList::removed, Proposals, rootsChanged);
    // After the name suggestions of the document shown (which make its document finder).
    connect(Browse, &BrowseController::documentShown, Proposals, &ProposalsController::DocumentShown);
    connect(ui->CheckBoxProposals, &QCheckBox::toggled, Proposals, &ProposalsController::SourcesChanged);
    // Filing asks about a book already in the library, and tells the index of a folder
    // it made, through the same index.
    Filing->SetFolderIndex(&Proposals->FolderIndex());
    // The New-book dialog opens on the proposals of the document it files.
    Filing->SetProposalSource([this](const ShownDocument &doc) { return Proposals->ProposalsFor(doc); });
    // A proposal taken is a command, like every name from a source.
    connect(Proposals, &ProposalsController::openNewBookIn, this,
            [this](const QString &name, const QString &root) { OpenNewBookWith(name, root); });
}
