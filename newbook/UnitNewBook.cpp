// The New-book dialog: root folders, name entry, title searches and the book list.
#include "newbook/UnitNewBook.h"

#include "newbook/BookList.h"
#include "newbook/BookName.h"
#include "newbook/Bookmarks.h"
#include "newbook/DialogKeys.h"
#include "newbook/TitleSearch.h"
#include "newbook/ListKeys.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/FolderNames.h"
#include "platform/NativeNames.h"
#include "platform/SvgIcon.h"
#include "platform/Desktop.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"
#include "ui_UnitNewBook.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProgressBar>
#include <QTimer>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>

namespace {
// A root folder's path text, kept with its item (which shows it as the user reads it);
// the item's text for an item put there without it.
QString rootPath(const QListWidgetItem *item) {
    const QVariant path = item->data(Qt::UserRole);
    return path.isValid() ? path.toString() : item->text();
}

// The byte counter's background when a folder name is too long: white text on it stays
// readable on light and dark palettes.
const QColor kTooLongBackground(192, 0, 0);

// The name that files into the book folder exactly as on disk: the one final "." that
// a book name loses is given back, so a folder whose name ends with a dot is that folder.
QString nameOfFolder(const QString &folder) {
    return folder.endsWith(QLatin1Char('.')) ? folder + QLatin1Char('.') : folder;
}
}  // namespace

TFormNewBook::TFormNewBook(QWidget *parent) : QDialog(parent), ui(new Ui::FormNewBook) {
    ui->setupUi(this);
    SpeedButtonDir = ui->SpeedButtonDir;
    GBSpeedForm = ui->GBSpeedForm;
    LBDirBibl = ui->LBDirBibl;
    GroupBox2 = ui->GroupBox2;
    LBProposals = ui->LBProposals;
    LBProposals->hide();
    EditPoiskQ = ui->EditPoiskQ;
    LabelBytes = ui->LabelBytes;
    GroupBox3 = ui->GroupBox3;
    LBDirBook = ui->LBDirBook;
    LBFileInDirBook = ui->LBFileInDirBook;
    ButtonFromClip = ui->ButtonFromClip;
    ButtonFromDir = ui->ButtonFromDir;
    ButtonPreobr = ui->ButtonPreobr;
    ButtonFromName = ui->ButtonFromName;
    ButtonFuzzyCStr = ui->ButtonFuzzyCStr;
    ButtonOldName = ui->ButtonOldName;
    ButtonSearching = ui->ButtonSearching;
    ButtonAddNewBookmarks = ui->ButtonAddNewBookmarks;
    CBFiltrOnPoisk = ui->CBFiltrOnPoisk;
    CheckBoxProzrach = ui->CheckBoxProzrach;
    TrackBarProzrach = ui->TrackBarProzrach;
    ButtonHelp = ui->ButtonHelp;
    ButtonOk = ui->ButtonOk;
    ButtonOkAndCNameFile = ui->ButtonOkAndCNameFile;
    ButtonExit = ui->ButtonExit;
    ProgressBarPoisk = ui->ProgressBarPoisk;
    ButtonStopPoisk = ui->ButtonStopPoisk;
    ProgressBarPoisk->hide();
    ButtonStopPoisk->hide();
    m_search = new TitleSearch(this);
    m_searchBusyTimer = new QTimer(this);
    m_searchBusyTimer->setSingleShot(true);
    connect(m_searchBusyTimer, &QTimer::timeout, this, [this] { showSearchBusy(); });
    connect(m_search, &TitleSearch::progress, this, [this](int i, int n) { showSearchProgress(i, n); });
    connect(m_search, &TitleSearch::exactFinished, this, [this](const std::vector<int> &found) {
        showSearchResults();
        m_bookList->ShowPositions(BookTitles.Entries(), found);
    });
    connect(m_search, &TitleSearch::fuzzyFinished, this, [this](const FuzzyTitleRows &found) {
        showSearchResults();
        m_bookList->ShowFuzzy(BookTitles.Entries(), found);
    });

    SpeedButtonDir->setIcon(SvgIcon(QStringLiteral(":/icons/arrows-apart.svg")));  // in the button text's colour
    LabelBytes->setText(tr("%1/%2 байт").arg(0).arg(FolderNames::kMaxNameBytes));
    m_bookList = new BookListModel(LBDirBook);
    LBDirBook->setModel(m_bookList);
    LBDirBook->setItemDelegate(new BookLineDelegate(LBDirBook));
    // The proposals are plain lines too, painted at every opening that has them.
    LBProposals->setItemDelegate(new BookLineDelegate(LBProposals));
    move(0, 0);

    auto click = [this](QAbstractButton *b, void (TFormNewBook::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { (this->*h)(); });
    };
    click(SpeedButtonDir, &TFormNewBook::SpeedButtonDirClick);
    click(ButtonFromClip, &TFormNewBook::ButtonFromClipClick);
    click(ButtonFromDir, &TFormNewBook::ButtonFromDirClick);
    click(ButtonPreobr, &TFormNewBook::ButtonPreobrClick);
    click(ButtonFromName, &TFormNewBook::ButtonFromNameClick);
    click(ButtonFuzzyCStr, &TFormNewBook::ButtonFuzzyCStrClick);
    click(ButtonOldName, &TFormNewBook::ButtonOldNameClick);
    click(ButtonSearching, &TFormNewBook::ButtonSearchingClick);
    click(ButtonAddNewBookmarks, &TFormNewBook::ButtonAddNewBookmarksClick);
    click(CheckBoxProzrach, &TFormNewBook::CheckBoxProzrachClick);
    click(ButtonHelp, &TFormNewBook::ButtonHelpClick);
    click(ButtonOk, &TFormNewBook::ButtonOkClick);
    click(ButtonOkAndCNameFile, &TFormNewBook::ButtonOkAndCNameFileClick);
    click(ButtonExit, &TFormNewBook::ButtonExitClick);
    click(ButtonStopPoisk, &TFormNewBook::ButtonStopPoiskClick);
    connect(TrackBarProzrach, &QSlider::valueChanged, this, [this] { TrackBarProzrachChange(); });
    connect(EditPoiskQ, &QLineEdit::textChanged, this, [this] { EditPoiskQChange(); });
    connect(LBDirBibl, &QListWidget::itemClicked, this, [this] { LBDirBiblClick(); });
    connect(LBProposals, &QListWidget::itemClicked, this, [this] { TakeProposal(SelectedRow(LBProposals)); });
    connect(LBDirBook, &QAbstractItemView::clicked, this, [this] { LBDirBookClick(); });
    connect(LBDirBook, &QAbstractItemView::doubleClicked, this, [this] { LBDirBookDblClick(); });
    connect(LBFileInDirBook, &QListWidget::itemDoubleClicked, this,
            [this] { LBFileInDirBookDblClick(); });

    // The form sees every key before the focused control does.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

TFormNewBook::~TFormNewBook() {
    // The worker reads the title buffer, which goes before the search object does.
    ButtonStopPoiskClick();
}

std::optional<NewBookResult> TFormNewBook::Ask(const NewBookRequest &request) {
    Porog = request.porog;
    FullNameFile = request.fullNameFile;
    SubDirFile = request.subDirFile;
    NameFileInBook = request.nameFileInBook;
    ResultOk = 0;
    AskNameFile = false;
    FindRazd = request.findRazd;
    Razdel = request.razdel;
    SpeedHeight = request.speedHeight;
    FileBookmarks = request.fileBookmarks;
    // Each root shown as the user reads it, its path text kept with it.
    if (LBDirBibl->count() == 0)
        for (const QString &root : request.roots) {
            auto *item = new QListWidgetItem(NativeNames::Shown(root), LBDirBibl);
            item->setData(Qt::UserRole, root);
        }
    m_proposals = request.proposals;
    listProposals();
    // The name in the field is kept: the list and caption follow the root.
    if (!request.preferredRoot.isEmpty() && chooseRoot(request.preferredRoot, m_proposals.library.get()))
        EditPoiskQChange();
    // An empty name (as every filing leaves it) starts from the best proposal; a name
    // the caller put there stays.
    if (!m_proposals.list.isEmpty() && EditPoiskQ->text().isEmpty())
        TakeProposal(0);
    // A caller's name (a selection on the page, the clipboard) with no root chosen yet
    // goes where the best proposal goes, so that Enter files it.
    else if (!m_proposals.list.isEmpty() && SelectedRootIndex() < 0 &&
             chooseRoot(m_proposals.list.front().root, m_proposals.library.get()))
        EditPoiskQChange();
    exec();
    const QString root = SelectedRoot();
    if (ResultOk != 1 || root.isNull())
        return std::nullopt;
    return NewBookResult{root, EditPoiskQ->text(), AskNameFile};
}

void TFormNewBook::SetName(const QString &name) { EditPoiskQ->setText(name); }

void TFormNewBook::ClearName() { EditPoiskQ->clear(); }

QString TFormNewBook::Name() const { return EditPoiskQ->text(); }

void TFormNewBook::SetHelperWindows(TFormSpeedDir *speedDir, TFormHelpNewBook *help) {
    m_speedDir = speedDir;
    m_help = help;
}

int TFormNewBook::SelectedRootIndex() const { return SelectedRow(LBDirBibl); }

QString TFormNewBook::SelectedRoot() const {
    const int i = SelectedRootIndex();
    return i < 0 ? QString() : rootPath(LBDirBibl->item(i));
}

// ----- root folders and the book and file lists -----

void TFormNewBook::SelectRootFolder(int index) {
    if (index < 0 || index >= LBDirBibl->count())
        return;
    LBDirBibl->setCurrentRow(index);
    LBDirBiblClick();
    EditPoiskQ->setFocus();
}

QStringList TFormNewBook::rootTexts() const {
    QStringList roots;
    roots.reserve(LBDirBibl->count());
    for (int r = 0; r < LBDirBibl->count(); ++r)
        roots.append(rootPath(LBDirBibl->item(r)));
    return roots;
}

void TFormNewBook::LBDirBiblClick() {
    const int i = SelectedRootIndex();
    if (i >= 0)
        listRoot(i, nullptr);
}

void TFormNewBook::listRoot(int i, const LibraryFolders *library) {
    ButtonStopPoiskClick();  // it reads the title buffer, which is about to change
    if (library)
        BookTitles.Gather(*library, rootTexts(), i);
    else
        BookTitles.Gather(rootTexts(), i);
    BookTitles.PrepareFuzzyNamesInBackground();
    m_bookList->ShowAll(BookTitles.Entries());
}

bool TFormNewBook::chooseRoot(const QString &root, const LibraryFolders *library) {
    const int i = rootTexts().indexOf(root);
    if (i < 0 || i == SelectedRootIndex())
        return false;
    LBDirBibl->setCurrentRow(i);
    listRoot(i, library);
    return true;
}

// ----- proposals -----

QString TFormNewBook::SourceName(NameSource source) {
    switch (source) {
    case NameSource::IsbnRecord: return QStringLiteral("ISBN");
    case NameSource::NameBookLine: return QStringLiteral(".NameBook");
    case NameSource::DocumentTitle: return tr("заголовок документа");
    case NameSource::FileName: return tr("имя файла");
    case NameSource::Subfolder: return tr("папка документа");
    }
    return QString();
}

QString TFormNewBook::ProposalLine(int number, const NameProposal &proposal) {
    QStringList sources;
    auto add = [&](NameSource source) {
        if (!sources.isEmpty() && source == proposal.source)
            return;
        sources << SourceName(source);
    };
    // The most trusted source first, then the others that proposed it too.
    add(proposal.source);
    for (NameSource source : {NameSource::IsbnRecord, NameSource::NameBookLine, NameSource::DocumentTitle,
                              NameSource::FileName, NameSource::Subfolder})
        if (proposal.sources & (1u << unsigned(source)))
            add(source);
    QString root = NativeNames::Shown(proposal.root);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    // %1 the number, %2 the book folder, %3 the root folder's own name, %4 the sources,
    // %5 whether the folder exists.
    return tr("%1. %2 — %3 · %4 · %5")
        .arg(QString::number(number), proposal.folder, LastPathPart(root), sources.join(QStringLiteral(", ")),
             proposal.exists ? tr("есть") : tr("новая"));
}

void TFormNewBook::listProposals() {
    const int height = this->height();
    const int before = LBProposals->isHidden() ? 0 : LBProposals->height() + layout()->spacing();
    LBProposals->clear();
    const QVector<NameProposal> &list = m_proposals.list;
    for (int i = 0; i < list.size(); ++i) {
        auto *item = new QListWidgetItem(ProposalLine(i + 1, list[i]), LBProposals);
        item->setToolTip(NativeNames::Shown(list[i].root) + QLatin1Char('/') + list[i].folder);
    }
    if (list.isEmpty()) {
        LBProposals->hide();
    } else {
        // A few lines tall; the others a scroll away (and Ctrl with their digit).
        constexpr int kShownLines = 5;
        const int lines = int(qMin<qsizetype>(list.size(), kShownLines));
        LBProposals->setFixedHeight(lines * LBProposals->sizeHintForRow(0) + 2 * LBProposals->frameWidth());
        LBProposals->show();
    }
    const int after = LBProposals->isHidden() ? 0 : LBProposals->height() + layout()->spacing();
    if (after != before) {
        layout()->activate();  // the minimum height follows the list now, not at the next show
        resize(width(), height + after - before);
    }
}

void TFormNewBook::TakeProposal(int index) {
    if (index < 0 || index >= m_proposals.list.size())
        return;
    const NameProposal &proposal = m_proposals.list[index];
    // Its root chosen first, so that the name's type-ahead and caption follow it. A root
    // already chosen keeps its list: its books are the ones listed.
    chooseRoot(proposal.root, m_proposals.library.get());
    const QString name = nameOfFolder(proposal.folder);
    if (EditPoiskQ->text() == name)
        EditPoiskQChange();  // the root may have changed: the list and caption follow it
    else
        EditPoiskQ->setText(name);
    SetCurrentRow(LBProposals, index);
}

QString TFormNewBook::bookFolderOfSelection() const {
    const QString root = SelectedRoot();
    const int row = SelectedRow(LBDirBook);
    if (root.isNull() || row < 0)
        return QString();
    const QString entry = m_bookList->Entry(row);
    // After "ALL" an entry is the book folder's own path.
    return IsAllEntry(root) ? entry : root + QLatin1Char('/') + entry;
}

void TFormNewBook::LBDirBookClick() {
    const QString folder = bookFolderOfSelection();
    if (folder.isNull())
        return;
    LBDirBook->setToolTip(m_bookList->Line(SelectedRow(LBDirBook)));
    LBFileInDirBook->clear();
    QStringList files = ListBookFiles(folder);
    SortIgnoringCase(files);
    LBFileInDirBook->addItems(files);
}

void TFormNewBook::LBDirBookDblClick() {
    const int row = SelectedRow(LBDirBook);
    if (SelectedRootIndex() < 0 || row < 0)
        return;
    const QString entry = m_bookList->Entry(row);
    if (IsAllEntry(SelectedRoot())) {
        // After "ALL" the entry is root + "/" + book: that root is chosen and the book's
        // own name taken, so that the document goes into that very folder.
        const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
        const QString root = entry.left(slash);
        for (int r = 0; slash >= 0 && r < LBDirBibl->count(); ++r) {
            if (rootPath(LBDirBibl->item(r)) == root && !IsAllEntry(root)) {
                SelectRootFolder(r);
                EditPoiskQ->setText(entry.mid(slash + 1));
                return;
            }
        }
    }
    EditPoiskQ->setText(entry);
}

void TFormNewBook::LBFileInDirBookDblClick() {
    const QString folder = bookFolderOfSelection();
    const int row = SelectedRow(LBFileInDirBook);
    if (folder.isNull() || row < 0)
        return;
    Desktop::OpenWithUserApplication(
        NativeNames::TextPath(NativeNames::PathBytes(folder + QLatin1Char('/') + LBFileInDirBook->item(row)->text())));
}

void TFormNewBook::SpeedButtonDirClick() {
    if (!m_speedDir)
        return;
    SpeedDirRequest request;
    request.geometry = QRect(x() + 50, 0, width() - 55, SpeedHeight);
    for (int r = 0; r < LBDirBibl->count(); ++r)
        request.roots.append(LBDirBibl->item(r)->text());
    if (const std::optional<SpeedDirResult> chosen = m_speedDir->Ask(request))
        SelectRootFolder(chosen->index);
}

void TFormNewBook::ButtonHelpClick() {
    if (m_help)
        m_help->exec();
}

void TFormNewBook::CheckBoxProzrachClick() {
    setWindowOpacity(CheckBoxProzrach->isChecked() ? m_opacity : 1.0);
}

void TFormNewBook::TrackBarProzrachChange() {
    m_opacity = TrackBarProzrach->value() / 255.0;
    if (CheckBoxProzrach->isChecked())
        setWindowOpacity(m_opacity);
}

// ----- the name -----

void TFormNewBook::ButtonFromClipClick() {
    // Cleaned as the text of every other source: no line break, tab or other control
    // character reaches the folder name.
    EditPoiskQ->setText(CleanBookName(QGuiApplication::clipboard()->text()));
    EditPoiskQ->setFocus();
}

void TFormNewBook::ButtonFromDirClick() {
    EditPoiskQ->setText(NameFromFolderStep(EditPoiskQ->text(), SubDirFile));
}

void TFormNewBook::ButtonPreobrClick() { EditPoiskQ->setText(ReworkName(EditPoiskQ->text())); }

void TFormNewBook::ButtonFromNameClick() {
    EditPoiskQ->setText(NameFromFileName(FullNameFile, FindRazd, Razdel));
}

void TFormNewBook::ButtonOldNameClick() { EditPoiskQ->setText(OldName); }

void TFormNewBook::EditPoiskQDblClick() { ButtonOldNameClick(); }

void TFormNewBook::EditPoiskQChange() {
    // The results of a search for the name before would replace the filtered list.
    ButtonStopPoiskClick();
    // A name of the user's own is no longer the proposal chosen in the list.
    if (const int taken = SelectedRow(LBProposals);
        taken >= 0 && EditPoiskQ->text() != nameOfFolder(m_proposals.list[taken].folder))
        LBProposals->clearSelection();
    LBFileInDirBook->clear();
    LBDirBook->setToolTip(QString());
    FilterBookList();
    ShowNameLengths();
}

void TFormNewBook::EditPoiskQKeyUp() { ShowNameLengths(); }

void TFormNewBook::FilterBookList() {
    const QString name = EditPoiskQ->text();
    if (CBFiltrOnPoisk->isChecked()) {
        std::vector<int> matching = BookTitles.PositionsStartingWith(name);
        if (int(matching.size()) == BookTitles.Count())
            m_bookList->ShowAll(BookTitles.Entries());
        else
            m_bookList->ShowPositions(BookTitles.Entries(), std::move(matching));
        return;
    }
    const int first = BookTitles.FirstStartingWith(name);
    int row = -1;
    if (first >= 0) {
        // The whole buffer listed: the row is its position. A narrowed list or search
        // results: the line that is the same entry, wherever it is now (a fuzzy line,
        // which carries a score, never is).
        row = m_bookList->ShowsAllOf(BookTitles.Entries())
                  ? first
                  : m_bookList->RowOfLine(BookTitles.Entries()[first]);
    }
    SetCurrentRow(LBDirBook, row);
    if (row < 0)
        LBDirBook->clearSelection();
}

void TFormNewBook::ShowNameLengths() {
    setWindowTitle(NameLengthsCaption(NativeNames::Shown(SelectedRoot()), EditPoiskQ->text(), NameFileInBook));
    // The caption counts characters; the file system counts bytes of each folder name.
    const int bytes = LongestPartBytes(EditPoiskQ->text());
    const bool tooLong = bytes > FolderNames::kMaxNameBytes;
    LabelBytes->setText(tr("%1/%2 байт").arg(bytes).arg(FolderNames::kMaxNameBytes));
    LabelBytes->setToolTip(tooLong ? PartsTooLongReason(BookNameParts(EditPoiskQ->text()))
                                   : tr("Самая длинная часть имени книги в байтах UTF-8 и предел файловой системы"));
    if (tooLong != LabelBytes->autoFillBackground()) {
        LabelBytes->setAutoFillBackground(tooLong);
        QPalette p = LabelBytes->parentWidget()->palette();
        if (tooLong) {
            p.setColor(QPalette::Window, kTooLongBackground);
            p.setColor(QPalette::WindowText, Qt::white);
        }
        LabelBytes->setPalette(p);
    }
}

void TFormNewBook::ButtonOkClick() {
    const QString root = SelectedRoot();
    if (root.isNull()) {
        Desktop::ShowMessage(tr("Ошибка! Выбери каталог, куда переносить файл!not Dir  !"), this);
        return;
    }
    if (IsAllEntry(root)) {
        Desktop::ShowMessage(tr("Ошибка! Выбери каталок куда переносить файл! Dir not = ALL !"), this);
        return;
    }
    // A blank name would file nothing: the dialog stays open for one.
    if (TrimLow(EditPoiskQ->text()).isEmpty()) {
        Desktop::Beep();
        return;
    }
    OldName = EditPoiskQ->text();
    ResultOk = 1;
    done(QDialog::Accepted);
}

void TFormNewBook::ButtonOkAndCNameFileClick() {
    AskNameFile = true;
    ButtonOkClick();
}

void TFormNewBook::ButtonExitClick() {
    ResultOk = 0;
    done(QDialog::Rejected);
}

// ----- title searches -----

bool TFormNewBook::Searching() const { return m_search->Running(); }

void TFormNewBook::startSearch(bool fuzzy) {
    ButtonStopPoiskClick();  // the older search's caption is the one to come back to
    m_searchCaption = windowTitle();
    const QString name = EditPoiskQ->text();
    if (fuzzy)
        m_search->StartFuzzy(BookTitles, name, Porog);
    else
        m_search->StartExact(BookTitles, name);
    ProgressBarPoisk->setRange(0, 0);  // busy until the first title is counted
    if (SearchProgressDelayMs <= 0)
        showSearchBusy();
    else
        m_searchBusyTimer->start(SearchProgressDelayMs);
}

void TFormNewBook::showSearchBusy() {
    if (!m_search->Running())
        return;
    ProgressBarPoisk->show();
    ButtonStopPoisk->show();
    if (!m_busyCursor) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_busyCursor = true;
    }
}

void TFormNewBook::showSearchProgress(int i, int n) {
    if (ProgressBarPoisk->maximum() != n)
        ProgressBarPoisk->setRange(0, n);
    ProgressBarPoisk->setValue(i);
    setWindowTitle(m_searchCaption + QLatin1Char(' ') + QString::number(i) + QLatin1Char(' ') +
                   QString::number(n));
}

void TFormNewBook::endSearch() {
    m_searchBusyTimer->stop();
    setWindowTitle(m_searchCaption);
    ProgressBarPoisk->hide();
    ButtonStopPoisk->hide();
    if (m_busyCursor) {
        QApplication::restoreOverrideCursor();
        m_busyCursor = false;
    }
}

void TFormNewBook::showSearchResults() {
    endSearch();
    if (LBFileInDirBook->count() > 0)  // clearing an empty list still repaints it
        LBFileInDirBook->clear();
}

void TFormNewBook::ButtonStopPoiskClick() {
    if (!m_search->Running())
        return;
    m_search->Stop();
    endSearch();
}

void TFormNewBook::ButtonSearchingClick() { startSearch(false); }

void TFormNewBook::ButtonFuzzyCStrClick() { startSearch(true); }

// ----- bookmarks -----

void TFormNewBook::ButtonAddNewBookmarksClick() {
    QString error;
    switch (AddBookmark(FullNameFile, FileBookmarks, TrimLow(EditPoiskQ->text()), &error)) {
    case BookmarkResult::Added:
        Desktop::Beep();
        break;
    case BookmarkResult::Skipped:
        break;
    case BookmarkResult::Failed:
        Desktop::ShowError(error, this);
        break;
    }
}

// ----- window events and keys -----

bool TFormNewBook::tableKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    int place = 0;
    const DialogKey *entry = FindDialogKey(NewBookKeys::Table(), key, modifiers, Qt::ShiftModifier, &place);
    if (!entry)
        return false;
    // Ctrl is examined only for the keys made with it (a digit alone is typed); the
    // other keys ignore it, as the form's keys always have.
    if ((entry->key.keyboardModifiers() & Qt::ControlModifier) && !(modifiers & Qt::ControlModifier))
        return false;
    // Moving into a list chooses its first line when none is chosen yet, so that Enter
    // has one to act on.
    auto focusList = [](QAbstractItemView *list) {
        list->setFocus();
        const bool choose = SelectedRow(list) < 0 && RowCount(list) > 0;
        if (choose)
            SetCurrentRow(list, 0);
        return choose;
    };
    switch (entry->action) {
    case NewBookKeys::Help: ButtonHelp->click(); break;
    case NewBookKeys::QuickRoots: SpeedButtonDir->click(); break;
    case NewBookKeys::FocusRoots: LBDirBibl->setFocus(); break;
    case NewBookKeys::FocusBooks:
        if (focusList(LBDirBook))
            LBDirBookClick();
        break;
    case NewBookKeys::FocusFiles: focusList(LBFileInDirBook); break;
    case NewBookKeys::ToggleFilter: CBFiltrOnPoisk->click(); break;
    case NewBookKeys::ToggleTransparency: CheckBoxProzrach->click(); break;
    case NewBookKeys::Rework: ButtonPreobr->click(); break;
    case NewBookKeys::FromFileName: ButtonFromName->click(); break;
    case NewBookKeys::FromFolder: ButtonFromDir->click(); break;
    case NewBookKeys::PreviousName: ButtonOldName->click(); break;
    case NewBookKeys::FuzzySearch: ButtonFuzzyCStr->click(); break;
    case NewBookKeys::ExactSearch: ButtonSearching->click(); break;
    case NewBookKeys::Bookmark: ButtonAddNewBookmarks->click(); break;
    case NewBookKeys::TakeProposal:
        // Without proposals the key is the focused control's, as it always was.
        if (m_proposals.list.isEmpty())
            return false;
        if (place < m_proposals.list.size())
            TakeProposal(place);
        else
            Desktop::Beep();
        break;
    case NewBookKeys::FocusProposals:
        if (m_proposals.list.isEmpty())
            return false;
        if (focusList(LBProposals))
            TakeProposal(0);
        break;
    case NewBookKeys::TakeLine: case NewBookKeys::OpenFile: case NewBookKeys::FileProposal:
        return false;  // Enter, below
    }
    return true;
}

bool TFormNewBook::FormKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const bool shift = modifiers & Qt::ShiftModifier;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter on a chosen line of the book list takes that book, on one of the file
        // list opens that file; anywhere else it confirms.
        QWidget *focus = focusWidget();
        // Enter on a proposal takes it and files, Shift+Enter with the correction dialog.
        if (focus == LBProposals && SelectedRow(LBProposals) >= 0)
            TakeProposal(SelectedRow(LBProposals));
        if (!shift && focus == LBDirBook && SelectedRow(LBDirBook) >= 0) {
            LBDirBookDblClick();
            EditPoiskQ->setFocus();
            return true;
        }
        if (!shift && focus == LBFileInDirBook && SelectedRow(LBFileInDirBook) >= 0) {
            LBFileInDirBookDblClick();
            return true;
        }
        if (shift)
            AskNameFile = true;
        ButtonOkClick();
        return true;
    }
    case Qt::Key_Escape:
        // A running search is cancelled first; the next Esc leaves the dialog.
        if (Searching())
            ButtonStopPoiskClick();
        else
            ButtonExitClick();
        return true;
    default:
        break;
    }
    if (tableKeyDown(key, modifiers))
        return true;
    switch (key) {
    case Qt::Key_F1: case Qt::Key_F2: case Qt::Key_F3: case Qt::Key_F4:
    case Qt::Key_F5: case Qt::Key_F6: case Qt::Key_F7:
        SelectRootFolder(key - Qt::Key_F1);
        return false;
    case Qt::Key_F8:
        EditPoiskQ->setFocus();
        return false;
    case Qt::Key_F9: {
        const QString clip = CleanBookName(QGuiApplication::clipboard()->text());
        EditPoiskQ->setText(shift ? EditPoiskQ->text() + QLatin1Char(' ') + clip : clip);
        EditPoiskQ->setFocus();
        return false;
    }
    case Qt::Key_F11: {
        // The name may wait for the ISBN database to load: the key is taken here, so
        // that it does not act again on its way to the dialog once the wait is over.
        const QString found = DocumentIsbnName ? DocumentIsbnName() : QString();
        if (found.isEmpty())
            Desktop::Beep();
        else
            EditPoiskQ->setText(CleanBookName(found));
        EditPoiskQ->setFocus();
        return true;
    }
    default:
        return false;
    }
}

bool TFormNewBook::eventFilter(QObject *watched, QEvent *event) {
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        // Handled once, where the key arrives first: the focused control (or the form
        // when none of its controls has the focus), not again as it travels to parents.
        QWidget *focus = QApplication::focusWidget();
        const bool first = w == focus || (w == this && !(focus && isAncestorOf(focus)));
        if (!first)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        if (FormKeyDown(ke->key(), ke->modifiers()))
            return true;
        // A keyboard move in the root list chooses that root; in the book list it lists
        // the book's files, as a click does; in the proposals it takes the proposal.
        if (w == LBDirBibl || w == LBDirBook || w == LBProposals) {
            auto *list = static_cast<QAbstractItemView *>(w);
            if (LetListMove(list, ke)) {
                if (list == LBDirBibl)
                    LBDirBiblClick();
                else if (list == LBDirBook)
                    LBDirBookClick();
                else
                    TakeProposal(SelectedRow(LBProposals));
            }
            return true;
        }
        break;
    }
    case QEvent::KeyRelease:
        if (w == EditPoiskQ)
            EditPoiskQKeyUp();
        break;
    case QEvent::MouseButtonDblClick:
        if (w == EditPoiskQ)
            EditPoiskQDblClick();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

bool TFormNewBook::event(QEvent *e) {
    if (e->type() == QEvent::WindowActivate)
        EditPoiskQ->setText(EditPoiskQ->text().replace(QStringLiteral("blank_name"), QStringLiteral(" ")));
    return QDialog::event(e);
}

void TFormNewBook::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    EditPoiskQ->setFocus();
}

void TFormNewBook::hideEvent(QHideEvent *e) {
    ButtonStopPoiskClick();  // however the dialog is closed
    QDialog::hideEvent(e);
}
