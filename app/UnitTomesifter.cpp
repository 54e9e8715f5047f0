// The main window: its tabs and controls, start-up and shutdown, hot-key dispatch.
#include "app/UnitTomesifter.h"

#include "app/Settings.h"
#include "browse/ListKeyMoves.h"
#include "dupes/DuplicateLine.h"
#include "names/NamesController.h"
#include "newbook/FilingDefaults.h"
#include "platform/Colours.h"
#include "platform/HotKeys.h"
#include "platform/Language.h"
#include "platform/ListMirror.h"
#include "platform/ProgramFolder.h"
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
#include <QTimer>
#include <QToolButton>

TFormTomesifter::TFormTomesifter(QWidget *parent)
    : QWidget(parent), ui(new Ui::FormTomesifter) {
    // The View tab carries the window's font itself in the form: the tab pages are made
    // before they join the window, and the viewer's empty labels keep the size they
    // were first measured at.
    ui->setupUi(this);

    // The filing settings start at their defaults.
    ui->CheckBoxFindRazdInNameFile->setChecked(FilingDefaults::findRazd);
    ui->SpinEditPorog->setRange(0, FilingDefaults::porogMax);
    ui->SpinEditPorog->setValue(FilingDefaults::porogValue);
    ui->CheckBoxProposals->setChecked(FilingDefaults::proposals);

    // The strip buttons show the program's own pictures (resources/icons), each named
    // in the form, drawn in the palette's text colour when first painted.
    for (QToolButton *b : ui->PanelCB->findChildren<QToolButton *>())
        b->setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(b->property("picture").toString())));
    // The list starts at its first width; when the window grows, the viewer grows.
    ui->Splitter1->setSizes({185, 451});
    ui->LabelAbout->setText(ui->LabelAbout->text().arg(QStringLiteral(TOMESIFTER_VERSION)));
    // Lime on the field's own background, darkened where that background is light.
    QPalette lime;
    lime.setColor(QPalette::Text, Colours::ReadableGreen(lime.color(QPalette::Base)));
    ui->EditFrom->setPalette(lime);
    ui->EditTo->setPalette(lime);

    Roots = new RootFolders(this);
    MirrorLines(ui->ListBoxBazDir, *Roots);
    connectHandlers();
    createBrowseAndRelease();
    wireFilingAndNames();
    wireProposals();
    wireFirstRun();
    qApp->installEventFilter(this);
}

TFormTomesifter::~TFormTomesifter() {
    qApp->removeEventFilter(this);
    // The list empties itself as it goes, when this window is gone already.
    ui->LBFiles->model()->disconnect(this);
}

void TFormTomesifter::connectHandlers() {
    auto click = [this](QAbstractButton *b, void (TFormTomesifter::*h)()) {
        connect(b, &QAbstractButton::clicked, this, [this, h] { (this->*h)(); });
    };
    click(ui->SpeedButtonCFiles, &TFormTomesifter::SpeedButtonCFilesClick);
    click(ui->SpeedButtonRefreshDir, &TFormTomesifter::SpeedButtonRefreshDirClick);
    click(ui->SpeedButtonPrevFile, &TFormTomesifter::SpeedButtonPrevFileClick);
    click(ui->SpeedButtonNextFile, &TFormTomesifter::SpeedButtonNextFileClick);
    click(ui->SpeedButtonGoTo, &TFormTomesifter::SpeedButtonGoToClick);
    click(ui->SpeedButtonDelFile, &TFormTomesifter::SpeedButtonDelFileClick);
    click(ui->SpeedButtonNewDoc, &TFormTomesifter::SpeedButtonNewDocClick);
    click(ui->SpeedButtonNewDocAndCopyText, &TFormTomesifter::SpeedButtonNewDocAndCopyTextClick);
    click(ui->SpeedButtonAddDropText, &TFormTomesifter::SpeedButtonAddDropTextClick);
    click(ui->SpeedButtonAddToEditDropText, &TFormTomesifter::SpeedButtonAddToEditDropTextClick);
    click(ui->SpeedButtonShISBN, &TFormTomesifter::SpeedButtonShISBNClick);
    click(ui->SpeedButtonOpenFileNewWin, &TFormTomesifter::SpeedButtonOpenFileNewWinClick);
    click(ui->SpeedButtonYesNB, &TFormTomesifter::SpeedButtonYesNBClick);
    click(ui->SpeedButtonExit, &TFormTomesifter::SpeedButtonExitClick);
    // The strip's other buttons have a function key each (function keys are the same
    // in every keyboard layout); a button's key acts only while the button is on
    // screen and enabled, that is on the View tab. The four commands of the
    // system-wide keys and Escape need none. The help page lists them.
    const struct {
        QAbstractButton *button;
        QKeySequence key;
    } stripKeys[] = {
        {ui->SpeedButtonYesNB, QKeySequence(Qt::Key_F2)},
        {ui->SpeedButtonShISBN, QKeySequence(Qt::Key_F3)},
        {ui->SpeedButtonCFiles, QKeySequence(Qt::Key_F4)},
        {ui->SpeedButtonRefreshDir, QKeySequence(Qt::Key_F5)},
        {ui->SpeedButtonGoTo, QKeySequence(Qt::Key_F6)},
        {ui->SpeedButtonNewDocAndCopyText, QKeySequence(Qt::Key_F7)},
        {ui->SpeedButtonAddDropText, QKeySequence(Qt::Key_F8)},
        {ui->SpeedButtonAddToEditDropText, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
        {ui->SpeedButtonOpenFileNewWin, QKeySequence(Qt::Key_F11)},
    };
    for (const auto &k : stripKeys)
        k.button->setShortcut(k.key);

    click(ui->BitBtnGetDir, &TFormTomesifter::BitBtnGetDirClick);
    click(ui->BitBtnGetDirToDel, &TFormTomesifter::BitBtnGetDirToDelClick);
    click(ui->BitBtnGetBookmarks, &TFormTomesifter::BitBtnGetBookmarksClick);
    click(ui->ButtonAddDir, &TFormTomesifter::ButtonAddDirClick);
    click(ui->ButtonDelDir, &TFormTomesifter::ButtonDelDirClick);
    click(ui->ButtonClearAll, &TFormTomesifter::ButtonClearAllClick);

    click(ui->ButtonRestore, &TFormTomesifter::ButtonRestoreClick);
    click(ui->ButtonView, &TFormTomesifter::ButtonViewClick);
    click(ui->ButtonClearListRestore, &TFormTomesifter::ButtonClearListRestoreClick);
    connect(ui->ListBoxRest, &QListWidget::itemClicked, this, [this] { ListBoxRestClick(); });
    connect(ui->ListBoxRest, &QListWidget::itemDoubleClicked, this, [this] { ListBoxRestDblClick(); });

    click(ui->ButtonGetNBazaISBN, &TFormTomesifter::ButtonGetNBazaISBNClick);
    click(ui->ButtonLoadInMem, &TFormTomesifter::ButtonLoadInMemClick);
    click(ui->ButtonPoiskIsbn, &TFormTomesifter::ButtonPoiskIsbnClick);

    // A click or a keyboard move in the list; selections the program makes itself
    // (setCurrentRow) are not reported through these two.
    connect(ui->LBFiles, &QListWidget::itemClicked, this, [this] { LBFilesClick(); });
    WatchKeyboardMoves(ui->LBFiles, [this] { LBFilesClick(); });

    connect(ui->PageControlAll, &QTabWidget::currentChanged, this,
            [this](int index) { PageControlAllChange(index); });
}

void TFormTomesifter::FormCreate() {
    // 1. Settings and the persisted lists.
    LoadSettings();
    // 2. The empty tables of the ISBN database; the database the settings name loads
    // in the background once the program runs, when the ISBN tab asks for that.
    Names->MakeIsbnTables();
    if (ui->CheckBoxIsbnAtStart->isChecked())
        QTimer::singleShot(0, Names, [names = Names, file = ui->EditNBazaISBN->text()] { names->LoadIsbnAtStart(file); });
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
    Dupes = new DuplicateLine(ui->WBAll);
    connect(Dupes, &DuplicateLine::reported, this, [this] { ui->WBAll->SetInfoLines(tr("Копии"), Dupes->Text()); });
    Dupes->Prepare(Roots->Paths(), Settings::DocumentsFolder(ui->EditDir->text()));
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
    // are still written, so a failing ops.txt never costs the restore journal. A run
    // told at start that its folder cannot be written writes nothing.
    const bool save = !ProgramFolder::ReadOnly();
    if (save)
        SaveSettings();
    // 3. The ISBN tables, once no load or search works on them.
    Names->FreeIsbnTables();
    // 4. Root folders, then the restore journal.
    if (save)
        SaveLists();
    // 5. Drops end with the window.
    setAcceptDrops(false);
}

bool TFormTomesifter::HotKeyGuard() const {
    if (ui->PageControlAll->currentIndex() != 0)
        return false;
    // The New-book window is a window of its own: while it is the active one, the main
    // window is not, so this one test keeps the keys from the New-book window too.
    return QApplication::activeWindow() == this;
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
        if (focused == ui->LBFiles)
            ShowCurrentDocument();
    } else if (key == Qt::Key_Escape) {
        ui->WBAll->Stop();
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
            const bool inViewer = w == ui->WBAll || ui->WBAll->isAncestorOf(w) || w == ui->WBHelp ||
                                  ui->WBHelp->isAncestorOf(w);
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
    } else if (type == QEvent::Hide && watched != this) {
        // A dialog of ours closed. A window manager gives the keyboard back to the main
        // window; without one it stays with the closed window and the four keys stay
        // off, so the window takes it back itself when no window of ours has it.
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow())
            QTimer::singleShot(0, this, [this] {
                if (!QApplication::activeWindow() && isVisible() && !isMinimized() && !m_destroyed)
                    activateWindow();
            });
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
    ui->WBHelp->setHtml(QString());
    const QString translated = QStringLiteral("/help/HELPMAIN_") + Language::Current();
    const QString page = QFile::exists(QLatin1Char(':') + translated) ? translated : QStringLiteral("/help/HELPMAIN");
    ui->WBHelp->setSource(QUrl(QStringLiteral("qrc:") + page), QTextDocument::HtmlResource);
    ui->WBHelp->reload();
}

void TFormTomesifter::closeEvent(QCloseEvent *event) {
    event->accept();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}
