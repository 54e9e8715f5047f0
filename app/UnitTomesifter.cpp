// The main window: its tabs and controls, start-up and shutdown, hot-key dispatch.
#include "app/UnitTomesifter.h"

#include "app/Forms.h"
#include "browse/ListKeyMoves.h"
#include "dupes/DuplicateLine.h"
#include "names/NamesController.h"
#include "newbook/UnitNewBook.h"
#include "platform/Colours.h"
#include "platform/HotKeys.h"
#include "platform/Language.h"
#include "platform/ListMirror.h"
#include "platform/RootFolders.h"
#include "platform/SvgIcon.h"
#include "ui_UnitTomesifter.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

TFormTomesifter::TFormTomesifter(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormTomesifter) {
    // The View tab carries the window's font itself in the form: the tab pages are made
    // before they join the window, and the viewer's empty labels keep the size they
    // were first measured at.
    ui->setupUi(this);
    PageControlAll = ui->PageControlAll;
    TabSheet1 = ui->TabSheet1;
    TabSheet2 = ui->TabSheet2;
    TabSheet3 = ui->TabSheet3;
    TabSheet4 = ui->TabSheet4;
    TabSheet5 = ui->TabSheet5;
    TabSheet6 = ui->TabSheet6;

    PanelCB = ui->PanelCB;
    SpeedButtonCFiles = ui->SpeedButtonCFiles;
    SpeedButtonRefreshDir = ui->SpeedButtonRefreshDir;
    SpeedButtonPrevFile = ui->SpeedButtonPrevFile;
    SpeedButtonNextFile = ui->SpeedButtonNextFile;
    SpeedButtonGoTo = ui->SpeedButtonGoTo;
    SpeedButtonDelFile = ui->SpeedButtonDelFile;
    SpeedButtonNewDoc = ui->SpeedButtonNewDoc;
    SpeedButtonNewDocAndCopyText = ui->SpeedButtonNewDocAndCopyText;
    EditDropText = ui->EditDropText;
    SpeedButtonAddDropText = ui->SpeedButtonAddDropText;
    SpeedButtonAddToEditDropText = ui->SpeedButtonAddToEditDropText;
    SpeedButtonShISBN = ui->SpeedButtonShISBN;
    SpeedButtonOpenFileNewWin = ui->SpeedButtonOpenFileNewWin;
    SpeedButtonYesNB = ui->SpeedButtonYesNB;
    SpeedButtonExit = ui->SpeedButtonExit;
    PanelFiles = ui->PanelFiles;
    LBFiles = ui->LBFiles;
    Splitter1 = ui->Splitter1;
    PanelWB = ui->PanelWB;
    WBAll = ui->WBAll;

    LabelDir = ui->LabelDir;
    LabelExt = ui->LabelExt;
    LabelDirToDel = ui->LabelDirToDel;
    EditDir = ui->EditDir;
    BitBtnGetDir = ui->BitBtnGetDir;
    CheckBoxSubDir = ui->CheckBoxSubDir;
    CheckBoxFilter = ui->CheckBoxFilter;
    EditFilter = ui->EditFilter;
    EditExt = ui->EditExt;
    EDirToDel = ui->EDirToDel;
    BitBtnGetDirToDel = ui->BitBtnGetDirToDel;
    GroupBoxListBazDir = ui->GroupBoxListBazDir;
    ListBoxBazDir = ui->ListBoxBazDir;
    ButtonAddDir = ui->ButtonAddDir;
    ButtonDelDir = ui->ButtonDelDir;
    ButtonClearAll = ui->ButtonClearAll;
    CheckBoxFindRazdInNameFile = ui->CheckBoxFindRazdInNameFile;
    Label3 = ui->Label3;
    EditRazdel = ui->EditRazdel;
    LabelPorog = ui->LabelPorog;
    SpinEditPorog = ui->SpinEditPorog;
    LabelBookmarks = ui->LabelBookmarks;
    EditBookmarks = ui->EditBookmarks;
    BitBtnGetBookmarks = ui->BitBtnGetBookmarks;
    LabelSleepDel = ui->LabelSleepDel;
    SpinEditSleepDel = ui->SpinEditSleepDel;

    LabelAbout = ui->LabelAbout;
    WBHelp = ui->WBHelp;

    GroupBoxRest = ui->GroupBoxRest;
    ListBoxRest = ui->ListBoxRest;
    ButtonRestore = ui->ButtonRestore;
    ButtonView = ui->ButtonView;
    ButtonClearListRestore = ui->ButtonClearListRestore;
    LabelNote = ui->LabelNote;
    LabelFrom = ui->LabelFrom;
    LabelTo = ui->LabelTo;
    EditFrom = ui->EditFrom;
    EditTo = ui->EditTo;

    GBoxNBazaISBN = ui->GBoxNBazaISBN;
    EditNBazaISBN = ui->EditNBazaISBN;
    ButtonGetNBazaISBN = ui->ButtonGetNBazaISBN;
    ButtonLoadInMem = ui->ButtonLoadInMem;
    LabelLog = ui->LabelLog;
    GroupBoxPoiskISBN = ui->GroupBoxPoiskISBN;
    EditPoisk = ui->EditPoisk;
    ButtonPoiskIsbn = ui->ButtonPoiskIsbn;
    MemoPoiskISBN = ui->MemoPoiskISBN;

    // The strip buttons show the program's own pictures (resources/icons), each named
    // in the form, drawn in the palette's text colour when first painted.
    for (QToolButton *b : PanelCB->findChildren<QToolButton *>())
        b->setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(b->property("picture").toString())));
    // The list starts at its first width; when the window grows, the viewer grows.
    Splitter1->setSizes({185, 451});
    LabelAbout->setText(LabelAbout->text().arg(QStringLiteral(TOMESIFTER_VERSION)));
    // Lime on the field's own background, darkened where that background is light.
    QPalette lime;
    lime.setColor(QPalette::Text, Colours::ReadableGreen(lime.color(QPalette::Base)));
    EditFrom->setPalette(lime);
    EditTo->setPalette(lime);

    Roots = new RootFolders(this);
    MirrorLines(ListBoxBazDir, *Roots);
    connectHandlers();
    createBrowseAndRelease();
    wireFilingAndNames();
    qApp->installEventFilter(this);
}

TFormTomesifter::~TFormTomesifter() {
    qApp->removeEventFilter(this);
}

void TFormTomesifter::connectHandlers() {
    auto click = [this](QAbstractButton *b, void (TFormTomesifter::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { (this->*h)(); });
    };
    click(SpeedButtonCFiles, &TFormTomesifter::SpeedButtonCFilesClick);
    click(SpeedButtonRefreshDir, &TFormTomesifter::SpeedButtonRefreshDirClick);
    click(SpeedButtonPrevFile, &TFormTomesifter::SpeedButtonPrevFileClick);
    click(SpeedButtonNextFile, &TFormTomesifter::SpeedButtonNextFileClick);
    click(SpeedButtonGoTo, &TFormTomesifter::SpeedButtonGoToClick);
    click(SpeedButtonDelFile, &TFormTomesifter::SpeedButtonDelFileClick);
    click(SpeedButtonNewDoc, &TFormTomesifter::SpeedButtonNewDocClick);
    click(SpeedButtonNewDocAndCopyText, &TFormTomesifter::SpeedButtonNewDocAndCopyTextClick);
    click(SpeedButtonAddDropText, &TFormTomesifter::SpeedButtonAddDropTextClick);
    click(SpeedButtonAddToEditDropText, &TFormTomesifter::SpeedButtonAddToEditDropTextClick);
    click(SpeedButtonShISBN, &TFormTomesifter::SpeedButtonShISBNClick);
    click(SpeedButtonOpenFileNewWin, &TFormTomesifter::SpeedButtonOpenFileNewWinClick);
    click(SpeedButtonYesNB, &TFormTomesifter::SpeedButtonYesNBClick);
    click(SpeedButtonExit, &TFormTomesifter::SpeedButtonExitClick);

    click(BitBtnGetDir, &TFormTomesifter::BitBtnGetDirClick);
    click(BitBtnGetDirToDel, &TFormTomesifter::BitBtnGetDirToDelClick);
    click(BitBtnGetBookmarks, &TFormTomesifter::BitBtnGetBookmarksClick);
    click(ButtonAddDir, &TFormTomesifter::ButtonAddDirClick);
    click(ButtonDelDir, &TFormTomesifter::ButtonDelDirClick);
    click(ButtonClearAll, &TFormTomesifter::ButtonClearAllClick);

    click(ButtonRestore, &TFormTomesifter::ButtonRestoreClick);
    click(ButtonView, &TFormTomesifter::ButtonViewClick);
    click(ButtonClearListRestore, &TFormTomesifter::ButtonClearListRestoreClick);
    connect(ListBoxRest, &QListWidget::itemClicked, this, [this] { ListBoxRestClick(); });
    connect(ListBoxRest, &QListWidget::itemDoubleClicked, this, [this] { ListBoxRestDblClick(); });

    click(ButtonGetNBazaISBN, &TFormTomesifter::ButtonGetNBazaISBNClick);
    click(ButtonLoadInMem, &TFormTomesifter::ButtonLoadInMemClick);
    click(ButtonPoiskIsbn, &TFormTomesifter::ButtonPoiskIsbnClick);

    // A click or a keyboard move in the list; selections the program makes itself
    // (setCurrentRow) are not reported through these two.
    connect(LBFiles, &QListWidget::itemClicked, this, [this] { LBFilesClick(); });
    WatchKeyboardMoves(LBFiles, [this] { LBFilesClick(); });

    connect(PageControlAll, &QTabWidget::currentChanged, this,
            [this](int index) { PageControlAllChange(index); });
}

void TFormTomesifter::FormCreate() {
    // 1. Settings and the persisted lists.
    LoadSettings();
    // 2. The empty tables of the ISBN database.
    Names->MakeIsbnTables();
    // 3. The title.
    setWindowTitle(QStringLiteral("Tomesifter "));
    // 4. The four hot keys, in the order prev, Next, CreatNewBook, DelFile.
    HotKeysBackend = new HotKeys(this);
    connect(HotKeysBackend, &HotKeys::activated, this,
            [this](int modifiers, int vk) { HandleHotKey(modifiers, vk); });
    for (int vk : {int(HotKeys::VkLeft), int(HotKeys::VkRight), int(HotKeys::VkMultiply),
                   int(HotKeys::VkDelete)})
        HotKeysBackend->Register(vk);  // taken only while they can act: ArmHotKeys
    ArmHotKeys();
    // 5. The drop target: the window accepts drops (setAcceptDrops in the constructor).
    // The duplicate line by the page counter; the library is indexed in the background.
    Dupes = new DuplicateLine(WBAll);
    Dupes->Prepare(Roots->Texts(), EditDir->text());
}

void TFormTomesifter::FormDestroy() {
    if (m_destroyed)
        return;
    m_destroyed = true;
    // 1. Give the hot keys back to the desktop.
    if (HotKeysBackend) {
        HotKeysBackend->SetArmed(false);
        for (int vk : {int(HotKeys::VkLeft), int(HotKeys::VkRight), int(HotKeys::VkMultiply),
                       int(HotKeys::VkDelete)})
            HotKeysBackend->Unregister(vk);
    }
    // 2. Settings. A file that cannot be written is reported and the later files
    // are still written, so a failing ops.txt never costs the restore journal.
    SaveSettings();
    // 3. The ISBN tables, once no load or search works on them.
    Names->FreeIsbnTables();
    // 4. Root folders, then the restore journal.
    SaveLists();
    // 5. Drops end with the window.
    setAcceptDrops(false);
}

bool TFormTomesifter::HotKeyGuard() const {
    if (PageControlAll->currentIndex() != 0)
        return false;
    QWidget *active = QApplication::activeWindow();
    if (FormNewBook && active == FormNewBook)
        return false;
    return active == this;
}

void TFormTomesifter::HandleHotKey(int modifiers, int vk) {
    if (!HotKeyGuard())
        return;
    if (modifiers != HotKeys::ModShift)
        return;
    auto trace = [this](const char *name) {
        if (DispatchTrace)
            DispatchTrace(name);
    };
    if (vk == HotKeys::VkLeft) {
        trace("prev");
        PrevDocument();
    }
    if (vk == HotKeys::VkRight) {
        trace("next");
        NextDocument();
    }
    if (vk == HotKeys::VkDelete) {
        CommandScope scope(this);
        if (scope.Entered()) {
            trace("delete");
            ReleaseDocument();
            DeleteCurrentDocument();
        }
    }
    if (vk == HotKeys::VkMultiply) {
        CommandScope scope(this);
        if (scope.Entered()) {
            trace("file");
            FileIntoBookFolder();
        }
    }
}

void TFormTomesifter::FormKeyUp(int key, QWidget *focused) {
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (focused == LBFiles)
            ShowCurrentDocument();
    } else if (key == Qt::Key_Escape) {
        WBAll->Stop();
        close();
    }
}

bool TFormTomesifter::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // A key goes first to the focused control and then, unhandled, to its parents;
        // the window looks at it once, where it starts.
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *focused = QApplication::focusWidget();
        const bool atStart = focused ? w == focused : w == this;
        if (w && atStart && (w == this || isAncestorOf(w))) {
            auto *ke = static_cast<QKeyEvent *>(event);
            // Keys typed inside the viewers belong to them.
            const bool inViewer = w == WBAll || WBAll->isAncestorOf(w) || w == WBHelp ||
                                  WBHelp->isAncestorOf(w);
            if (inViewer || ke->isAutoRepeat()) {
                // not ours, or the key is still held
            } else if (type == QEvent::KeyPress) {
                if (!m_keysPressedHere.contains(ke->key()))
                    m_keysPressedHere << ke->key();
            } else if (m_keysPressedHere.removeOne(ke->key())) {
                // Only a key pressed here too: the release of an Escape that closed a
                // dialog (or of an Enter that accepted one) comes here after the
                // dialog is gone, and must not act a second time.
                FormKeyUp(ke->key(), focused);
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormTomesifter::changeEvent(QEvent *event) {
    if (event->type() == QEvent::ActivationChange) {
        // A key held while the window lost the keyboard is released somewhere else.
        if (!isActiveWindow())
            m_keysPressedHere.clear();
        ArmHotKeys();
    }
    QWidget::changeEvent(event);
}

void TFormTomesifter::ArmHotKeys() {
    if (HotKeysBackend && !m_destroyed)
        HotKeysBackend->SetArmed(HotKeyGuard());
}

void TFormTomesifter::SpeedButtonExitClick() { close(); }

void TFormTomesifter::PageControlAllChange(int index) {
    ArmHotKeys();
    if (index == 4)
        close();
    else if (index == 2)
        TabSheet3Show();
}

void TFormTomesifter::TabSheet3Show() { ShowHelpPage(); }

void TFormTomesifter::ShowHelpPage() {
    // Through a blank page, so the guide is read from the start every time. The guide
    // in the program's language (HELPMAIN_en) where there is one; the Russian one else.
    WBHelp->setHtml(QString());
    const QString translated = QStringLiteral("/help/HELPMAIN_") + Language::Current();
    const QString page = QFile::exists(QLatin1Char(':') + translated) ? translated : QStringLiteral("/help/HELPMAIN");
    WBHelp->setSource(QUrl(QStringLiteral("qrc:") + page), QTextDocument::HtmlResource);
    WBHelp->reload();
}

void TFormTomesifter::closeEvent(QCloseEvent *event) {
    event->accept();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}
