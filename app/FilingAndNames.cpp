// The main window's side of filing and of the name sources: the handlers that hand
// over to their controllers, and what the controllers see of the window.
#include "app/UnitTomesifter.h"

#include "browse/BrowseController.h"
#include "dupes/DuplicateLine.h"
#include "fileops/FilingController.h"
#include "fileops/FilingView.h"
#include "fileops/JournalAhead.h"
#include "names/NamesController.h"
#include "names/IsbnFoundList.h"
#include "names/OcrAhead.h"
#include "names/NamesView.h"
#include "names/ProposalsController.h"
#include "names/WindowIntakeFilter.h"
#include "newbook/UnitNewBook.h"
#include "platform/BusyProgress.h"
#include "fileops/ReleaseController.h"
#include "viewer/DocumentViewer.h"
#include "ui_UnitTomesifter.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

// The window as filing sees it.
class TFormTomesifter::FilingSide : public QObject, public FilingView {
public:
    explicit FilingSide(TFormTomesifter *w) : QObject(w), m_w(w) {}

    ShownDocument CurrentDocument() const override { return m_w->Browse->Current(); }

    FilingSettings Settings() const override {
        FilingSettings s;
        s.findRazd = m_w->ui->CheckBoxFindRazdInNameFile->isChecked();
        s.razdel = m_w->ui->EditRazdel->text();
        s.porog = m_w->ui->SpinEditPorog->value() / double(m_w->ui->SpinEditPorog->maximum());
        s.fileBookmarks = m_w->ui->EditBookmarks->text();
        s.speedHeight = m_w->height();
        s.proposals = m_w->ui->CheckBoxProposals->isChecked();
        return s;
    }

    bool ConfirmFiling(const QString &path) override { return !m_w->Dupes || m_w->Dupes->ConfirmFiling(path, m_w); }

    bool ReleaseDocument() override {
        m_w->ReleaseDocument();
        return !ReleaseDocumentFailed();
    }

private:
    TFormTomesifter *m_w;
};

// The window as the name sources see it.
class TFormTomesifter::NamesSide : public QObject, public NamesView {
public:
    explicit NamesSide(TFormTomesifter *w)
        : QObject(w),
          m_w(w),
          m_loading(new BusyProgress(w->ui->GBoxNBazaISBN)),
          m_searching(new BusyProgress(w->ui->GroupBoxPoiskISBN)) {
        // The load's row under its button and log line, the log line its caption; the
        // search's under the search field and button.
        m_loading->setObjectName(QStringLiteral("IsbnLoadProgress"));
        m_loading->setCaptionLabel(w->ui->LabelLog);
        w->ui->isbnFileLayout->addWidget(m_loading, 2, 0, 1, 2);
        m_searching->setObjectName(QStringLiteral("IsbnSearchProgress"));
        w->ui->isbnSearchLayout->insertWidget(1, m_searching);
    }

    ShownDocument CurrentDocument() const override { return m_w->Browse->Current(); }

    void ShowIsbnButton(const QString &hint, bool found) override {
        QToolButton *button = m_w->ui->SpeedButtonShISBN;
        button->setToolTip(hint);
        button->setAutoRaise(!found);
        QFont font = button->font();
        font.setBold(found);
        button->setFont(font);
        QPalette palette;  // nothing of its own: the window's colours
        if (found) {
            palette.setColor(QPalette::ButtonText, QColor(0, 110, 40));
            palette.setColor(QPalette::Button, QColor(214, 240, 214));
        }
        button->setPalette(palette);
        // The viewer's information panel lists the ISBNs found: the hint's lines after its two first.
        m_w->ui->WBAll->SetInfoLines(TFormTomesifter::tr("ISBN, найденные в документе"), found ? hint.section(QLatin1Char('\n'), 2) : QString());
    }

    void EnableUseName(bool enabled) override { m_w->ui->SpeedButtonYesNB->setEnabled(enabled); }
    QString DropBoxText() const override { return m_w->ui->EditDropText->text(); }
    void SetDropBoxText(const QString &text) override {
        m_w->ui->EditDropText->setText(text);
        m_w->ui->EditDropText->setToolTip(m_w->ui->EditDropText->text());
    }

    QString IsbnFileName() const override { return m_w->ui->EditNBazaISBN->text(); }
    void SetIsbnFileName(const QString &path) override { m_w->ui->EditNBazaISBN->setText(path); }
    void ShowLoadLog(const QString &text, const QString &more) override {
        m_w->ui->LabelLog->setText(text);
        m_w->ui->LabelLog->setToolTip(more);
    }
    QString SearchExpression() const override { return m_w->ui->EditPoisk->text(); }
    void ShowFound(QAbstractItemModel *found) override { m_w->ui->MemoPoiskISBN->setModel(found); }
    void SetSearchCaption(const QString &caption) override { m_w->ui->ButtonPoiskIsbn->setText(caption); }
    void EnableSearch(bool enabled) override { m_w->ui->ButtonPoiskIsbn->setEnabled(enabled); }
    BusyProgress *IsbnLoadProgress() override { return m_loading; }
    BusyProgress *IsbnSearchProgress() override { return m_searching; }

private:
    TFormTomesifter *m_w;
    BusyProgress *m_loading, *m_searching;
};

void TFormTomesifter::wireFilingAndNames() {
    // Filing journals in the same journal as the release commands.
    Filing = new FilingController(*new FilingSide(this), Release->Journal(), *Roots, this, this);
    // A filed document leaves the list; the one that took its place is shown.
    connect(Filing, &FilingController::filed, this, [this](int row, const QString &from, const QString &to) {
        if (Dupes)
            Dupes->Moved(from, to);
        Browse->DropDocument(row);
    });
    // A filing that stopped after the release shows the document again.
    connect(Filing, &FilingController::documentKept, Browse, &BrowseController::ShowCurrent);
    Names = new NamesController(*new NamesSide(this), ui->WBAll, this, this);
    // A name from any source is a command: it runs alone, like every way into filing.
    connect(Names, &NamesController::openNewBookWith, this, [this](const QString &text) { OpenNewBookWith(text); });
    connect(Names, &NamesController::fileDocument, this, [this] { SpeedButtonNewDocClick(); });
    // A record chosen among those an ISBN search found is the name.
    connect(ui->MemoPoiskISBN, &IsbnFoundList::chosen, Names, &NamesController::NameFromFound);
    Names->SetRecognition(ui->CheckBoxOcr->isChecked());
    connect(ui->CheckBoxOcr, &QCheckBox::toggled, Names, &NamesController::SetRecognition);
}

void TFormTomesifter::TakeDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName, TFormBN *bestName,
                                  TFormGoToDoc *goTo) {
    Browse->SetGoToDialog(goTo);
    Filing->SetDialogs(newBook, changeName);
    Names->SetDialogs(newBook, bestName);
    Proposals->SetBestNameWindow(bestName);
    // Text selected on a page: the book's name, or the part that follows the name held.
    connect(ui->WBAll, &DocumentViewer::takeAsName, this, [this](const QString &text) { OpenNewBookWith(text); });
    connect(ui->WBAll, &DocumentViewer::appendToName, this,
            [this, newBook](const QString &text) { OpenNewBookWith(newBook->Name() + QLatin1Char(' ') + text); });
}

// ---- filing ----

void TFormTomesifter::FileIntoBookFolder() { Filing->FileIntoBookFolder(); }

void TFormTomesifter::OpenNewBookWith(const QString &text, const QString &proposedRoot) {
    CommandScope scope(this);
    if (scope.Entered())
        Filing->OpenNewBookWith(text, proposedRoot);
}

void TFormTomesifter::SpeedButtonNewDocClick() {
    CommandScope scope(this);
    if (scope.Entered())
        FileIntoBookFolder();
}

// ---- name sources ----

void TFormTomesifter::ButtonGetNBazaISBNClick() { Names->PickIsbnFile(); }
void TFormTomesifter::ButtonLoadInMemClick() { Names->LoadIsbnFile(); }
void TFormTomesifter::ButtonPoiskIsbnClick() { Names->SearchIsbn(); }
void TFormTomesifter::SpeedButtonShISBNClick() { Names->NameFromIsbn(); }
void TFormTomesifter::LoadNameSuggestions(const QString &fullPath) {
    // The documents after the shown one, whose scans are recognised ahead.
    QStringList following;
    const int row = Browse->Current().row;
    const DocumentList &list = Browse->Documents();
    for (int r = row + 1; row >= 0 && r < list.Count() && following.size() < OcrAhead::kAhead; ++r)
        following << ShownDocument::Of(r, ui->EditDir->text(), list.Text(r), list.Bytes(r)).openPath;
    Names->LoadNameSuggestions(fullPath, following);
}
void TFormTomesifter::SpeedButtonYesNBClick() {
    // The name proposals when they are on, else the ".NameBook" lines alone.
    if (!Proposals->UseProposal())
        Names->UseNameSuggestion();
}
void TFormTomesifter::SpeedButtonNewDocAndCopyTextClick() { Names->NewBookFromClipboard(); }
void TFormTomesifter::SpeedButtonAddDropTextClick() { Names->NewBookFromDropBox(); }
void TFormTomesifter::SpeedButtonAddToEditDropTextClick() { Names->AddClipboardToDropBox(); }
void TFormTomesifter::EditDropTextDblClick() { SpeedButtonAddToEditDropTextClick(); }
void TFormTomesifter::DropText(const QString &text) { Names->DropText(text); }

// ---- drops ----

QObject *TFormTomesifter::CreateTextIntakeFilter(TFormTomesifter *window) {
    auto drag = [window](QEvent *event) {
        switch (event->type()) {
        case QEvent::DragEnter:
            window->dragEnterEvent(static_cast<QDragEnterEvent *>(event));
            break;
        case QEvent::DragMove:
            window->dragMoveEvent(static_cast<QDragMoveEvent *>(event));
            break;
        case QEvent::Drop:
            window->dropEvent(static_cast<QDropEvent *>(event));
            break;
        default:
            event->accept();
            break;
        }
    };
    auto doubleClick = [window](QWidget *control) {
        if (control != window->ui->EditDropText)
            return false;
        window->EditDropTextDblClick();
        return true;
    };
    return new WindowIntakeFilter(window, drag, doubleClick);
}

void TFormTomesifter::dragEnterEvent(QDragEnterEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFormTomesifter::dragMoveEvent(QDragMoveEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFormTomesifter::dropEvent(QDropEvent *event) {
    if (!Names->TakeDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
