// The main window: its tabs and controls, start-up and shutdown, hot-key dispatch.
#include "app/UnitTomesifter.h"

#include "app/Forms.h"
#include "browse/ListKeyMoves.h"
#include "dupes/DuplicateLine.h"
#include "names/NamesController.h"
#include "newbook/UnitNewBook.h"
#include "platform/Colours.h"
#include "platform/HotKeys.h"
#include "platform/SvgIcon.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Strip buttons show the program's own pictures (resources/icons), drawn when first
// painted; the hint is the tooltip and the name a screen reader gives the button.
QToolButton *stripButton(QWidget *parent, const char *name, const QString &hint,
                         const char *picture) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setAutoRaise(true);
    b->setFixedSize(26, 26);
    b->setIconSize(QSize(20, 20));
    b->setIcon(SvgIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(picture))));
    return b;
}

QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr) {
    auto *l = new QLabel(text, parent);
    if (name)
        l->setObjectName(QLatin1String(name));
    return l;
}
}  // namespace

TFormTomesifter::TFormTomesifter(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FormTomesifter"));
    setWindowTitle(QStringLiteral("Tomesifter"));
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    setFont(f);
    resize(666, 573);
    setAcceptDrops(true);

    auto *top = new QVBoxLayout(this);
    top->setContentsMargins(0, 0, 0, 0);
    PageControlAll = new QTabWidget(this);
    PageControlAll->setObjectName(QStringLiteral("PageControlAll"));
    top->addWidget(PageControlAll);

    TabSheet1 = new QWidget;
    TabSheet2 = new QWidget;
    TabSheet3 = new QWidget;
    TabSheet4 = new QWidget;
    TabSheet5 = new QWidget;
    TabSheet6 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    TabSheet6->setObjectName(QStringLiteral("TabSheet6"));
    PageControlAll->addTab(TabSheet1, QStringLiteral("Просмотр (View)"));
    PageControlAll->addTab(TabSheet2, QStringLiteral("Настройки (Options)"));
    PageControlAll->addTab(TabSheet3, QStringLiteral("Помощь (Help)"));
    PageControlAll->addTab(TabSheet4, QStringLiteral("Восстановление (Restore)"));
    PageControlAll->addTab(TabSheet5, QStringLiteral("Выход (Exit)"));
    PageControlAll->addTab(TabSheet6, QStringLiteral("ISBN"));

    buildViewTab();
    buildOptionsTab();
    buildHelpTab();
    buildRestoreTab();
    buildIsbnTab();
    PageControlAll->setCurrentIndex(1);
    connectHandlers();
    wireFilingAndNames();
    qApp->installEventFilter(this);
    createBrowseAndRelease();
}

TFormTomesifter::~TFormTomesifter() {
    qApp->removeEventFilter(this);
}

void TFormTomesifter::buildViewTab() {
    auto *row = new QHBoxLayout(TabSheet1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    PanelCB = new QWidget(TabSheet1);
    PanelCB->setObjectName(QStringLiteral("PanelCB"));
    PanelCB->setFixedWidth(30);
    auto *strip = new QVBoxLayout(PanelCB);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(2);

    SpeedButtonCFiles = stripButton(PanelCB, "SpeedButtonCFiles",
        QStringLiteral("Скрыть или показать список файлов.(Hide or show the list of the files)"),
        "list-panel");
    SpeedButtonRefreshDir = stripButton(PanelCB, "SpeedButtonRefreshDir",
        QStringLiteral("Перечитать папку с файлами.(Reread the file with file.)"),
        "reread");
    SpeedButtonPrevFile = stripButton(PanelCB, "SpeedButtonPrevFile",
        QStringLiteral("Предыдущий файл.(Previous file)"), "previous");
    SpeedButtonNextFile = stripButton(PanelCB, "SpeedButtonNextFile",
        QStringLiteral("Следующий файл.(Next file.)"), "next");
    SpeedButtonGoTo = stripButton(PanelCB, "SpeedButtonGoTo",
        QStringLiteral("Переход к документу по его номеру в списке."), "go-to-number");
    SpeedButtonDelFile = stripButton(PanelCB, "SpeedButtonDelFile",
        QStringLiteral("Удалить файл.(Delete file)"), "delete");
    SpeedButtonNewDoc = stripButton(PanelCB, "SpeedButtonNewDoc",
        QStringLiteral("Открыть окно \"Новая книга\".(Open the window \"New book\")"),
        "new-book");
    SpeedButtonNewDocAndCopyText = stripButton(PanelCB, "SpeedButtonNewDocAndCopyText",
        QStringLiteral("Открыть окно \"Новая книга\" с текстом из буфера обмена.(Open the window "
                       "\"New book\" with text from clipboard.)"), "new-book-from-clipboard");
    EditDropText = new QLineEdit(PanelCB);
    EditDropText->setObjectName(QStringLiteral("EditDropText"));
    EditDropText->setFixedWidth(26);
    SpeedButtonAddDropText = stripButton(PanelCB, "SpeedButtonAddDropText",
        QStringLiteral("Открыть окно \"Новая книга\" с текстом из поля Edit.(Open the window "
                       "\"New book\" with text from Edit.)"), "new-book-from-field");
    SpeedButtonAddToEditDropText = stripButton(PanelCB, "SpeedButtonAddToEditDropText",
        QStringLiteral("Добавить текст к буферу"), "add-clipboard-text");
    SpeedButtonShISBN = stripButton(PanelCB, "SpeedButtonShISBN",
        QStringLiteral("Поиск в базе ISBN названия книги"), "isbn-search");
    SpeedButtonOpenFileNewWin = stripButton(PanelCB, "SpeedButtonOpenFileNewWin",
        QStringLiteral("Открыть файл. (Open File)"), "open-externally");
    SpeedButtonYesNB = stripButton(PanelCB, "SpeedButtonYesNB",
        QStringLiteral("Использовать найденное имя документа"), "use-name");
    SpeedButtonYesNB->setEnabled(false);
    SpeedButtonExit = stripButton(PanelCB, "SpeedButtonExit", QString(), "exit");
    // The Exit button's hint is not shown as a tooltip.
    SpeedButtonExit->setStatusTip(QStringLiteral("Выход (Exit)"));
    SpeedButtonExit->setAccessibleName(QStringLiteral("Выход (Exit)"));

    for (QWidget *w : {static_cast<QWidget *>(SpeedButtonCFiles), static_cast<QWidget *>(SpeedButtonRefreshDir),
                       static_cast<QWidget *>(SpeedButtonPrevFile), static_cast<QWidget *>(SpeedButtonNextFile),
                       static_cast<QWidget *>(SpeedButtonGoTo), static_cast<QWidget *>(SpeedButtonDelFile),
                       static_cast<QWidget *>(SpeedButtonNewDoc),
                       static_cast<QWidget *>(SpeedButtonNewDocAndCopyText), static_cast<QWidget *>(EditDropText),
                       static_cast<QWidget *>(SpeedButtonAddDropText),
                       static_cast<QWidget *>(SpeedButtonAddToEditDropText),
                       static_cast<QWidget *>(SpeedButtonShISBN),
                       static_cast<QWidget *>(SpeedButtonOpenFileNewWin),
                       static_cast<QWidget *>(SpeedButtonYesNB)})
        strip->addWidget(w);
    strip->addStretch(1);
    strip->addWidget(SpeedButtonExit);
    row->addWidget(PanelCB);

    Splitter1 = new QSplitter(Qt::Horizontal, TabSheet1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    PanelFiles = new QWidget(Splitter1);
    PanelFiles->setObjectName(QStringLiteral("PanelFiles"));
    auto *filesLayout = new QVBoxLayout(PanelFiles);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    LBFiles = new QListWidget(PanelFiles);
    LBFiles->setObjectName(QStringLiteral("LBFiles"));
    LBFiles->setUniformItemSizes(true);
    filesLayout->addWidget(LBFiles);
    PanelWB = new QWidget(Splitter1);
    PanelWB->setObjectName(QStringLiteral("PanelWB"));
    auto *wbLayout = new QVBoxLayout(PanelWB);
    wbLayout->setContentsMargins(0, 0, 0, 0);
    WBAll = new DocumentViewer(PanelWB);
    WBAll->setObjectName(QStringLiteral("WBAll"));
    wbLayout->addWidget(WBAll);
    Splitter1->addWidget(PanelFiles);
    Splitter1->addWidget(PanelWB);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    Splitter1->setSizes({185, 451});
    row->addWidget(Splitter1, 1);
}

void TFormTomesifter::buildOptionsTab() {
    auto *v = new QVBoxLayout(TabSheet2);
    v->setSpacing(3);

    LabelDir = label(QStringLiteral("Папка с документами для просмотра (Directory with the document for viewing):"), TabSheet2, "LabelDir");
    v->addWidget(LabelDir);
    auto *dirRow = new QHBoxLayout;
    EditDir = new QLineEdit(TabSheet2);
    EditDir->setObjectName(QStringLiteral("EditDir"));
    BitBtnGetDir = new QPushButton(QStringLiteral("Получить"), TabSheet2);
    BitBtnGetDir->setObjectName(QStringLiteral("BitBtnGetDir"));
    dirRow->addWidget(EditDir, 1);
    dirRow->addWidget(BitBtnGetDir);
    v->addLayout(dirRow);

    auto *subRow = new QHBoxLayout;
    CheckBoxSubDir = new QCheckBox(QStringLiteral("Искать документы  во вложенных папках"), TabSheet2);
    CheckBoxSubDir->setObjectName(QStringLiteral("CheckBoxSubDir"));
    CheckBoxFilter = new QCheckBox(QStringLiteral("Использовать фильтр"), TabSheet2);
    CheckBoxFilter->setObjectName(QStringLiteral("CheckBoxFilter"));
    EditFilter = new QLineEdit(TabSheet2);
    EditFilter->setObjectName(QStringLiteral("EditFilter"));
    subRow->addWidget(CheckBoxSubDir);
    subRow->addWidget(CheckBoxFilter);
    subRow->addWidget(EditFilter, 1);
    v->addLayout(subRow);

    LabelExt = label(QStringLiteral("Расширения документов которые будем просматривать:"), TabSheet2, "LabelExt");
    v->addWidget(LabelExt);
    EditExt = new QLineEdit(TabSheet2);
    EditExt->setObjectName(QStringLiteral("EditExt"));
    v->addWidget(EditExt);

    LabelDirToDel = label(QStringLiteral("Папка для удаляемых документов"), TabSheet2, "LabelDirToDel");
    v->addWidget(LabelDirToDel);
    auto *delRow = new QHBoxLayout;
    EDirToDel = new QLineEdit(TabSheet2);
    EDirToDel->setObjectName(QStringLiteral("EDirToDel"));
    BitBtnGetDirToDel = new QPushButton(QStringLiteral("Получить"), TabSheet2);
    BitBtnGetDirToDel->setObjectName(QStringLiteral("BitBtnGetDirToDel"));
    delRow->addWidget(EDirToDel, 1);
    delRow->addWidget(BitBtnGetDirToDel);
    v->addLayout(delRow);

    GroupBoxListBazDir = new QGroupBox(QStringLiteral("Корневые ПАПКИ вашей библиотеки"), TabSheet2);
    GroupBoxListBazDir->setObjectName(QStringLiteral("GroupBoxListBazDir"));
    auto *gb = new QHBoxLayout(GroupBoxListBazDir);
    ListBoxBazDir = new QListWidget(GroupBoxListBazDir);
    ListBoxBazDir->setObjectName(QStringLiteral("ListBoxBazDir"));
    gb->addWidget(ListBoxBazDir, 1);
    auto *gbButtons = new QVBoxLayout;
    ButtonAddDir = new QPushButton(QStringLiteral("Добавить папку"), GroupBoxListBazDir);
    ButtonAddDir->setObjectName(QStringLiteral("ButtonAddDir"));
    ButtonDelDir = new QPushButton(QStringLiteral("Удалить папку"), GroupBoxListBazDir);
    ButtonDelDir->setObjectName(QStringLiteral("ButtonDelDir"));
    ButtonClearAll = new QPushButton(QStringLiteral("Очистить все"), GroupBoxListBazDir);
    ButtonClearAll->setObjectName(QStringLiteral("ButtonClearAll"));
    gbButtons->addWidget(ButtonAddDir);
    gbButtons->addWidget(ButtonDelDir);
    gbButtons->addWidget(ButtonClearAll);
    gbButtons->addStretch(1);
    gb->addLayout(gbButtons);
    v->addWidget(GroupBoxListBazDir, 1);

    auto *razRow = new QHBoxLayout;
    CheckBoxFindRazdInNameFile = new QCheckBox(QStringLiteral("Искать разделитель в имени файла"), TabSheet2);
    CheckBoxFindRazdInNameFile->setObjectName(QStringLiteral("CheckBoxFindRazdInNameFile"));
    CheckBoxFindRazdInNameFile->setChecked(true);
    Label3 = label(QStringLiteral("Разделитель:"), TabSheet2, "Label3");
    EditRazdel = new QLineEdit(QStringLiteral("_="), TabSheet2);
    EditRazdel->setObjectName(QStringLiteral("EditRazdel"));
    EditRazdel->setFixedWidth(60);
    razRow->addWidget(CheckBoxFindRazdInNameFile);
    razRow->addWidget(Label3);
    razRow->addWidget(EditRazdel);
    razRow->addStretch(1);
    v->addLayout(razRow);

    auto *porogRow = new QHBoxLayout;
    LabelPorog = label(QStringLiteral("Порог добавления в список при не четком поиске в названиях книг от 0 до 1000"), TabSheet2, "LabelPorog");
    LabelPorog->setToolTip(QStringLiteral("The Threshold of the accompaniment in list under not paircouple searching for in name of the books from 0 before 1000."));
    SpinEditPorog = new QSpinBox(TabSheet2);
    SpinEditPorog->setObjectName(QStringLiteral("SpinEditPorog"));
    SpinEditPorog->setRange(0, 1000);
    SpinEditPorog->setValue(100);
    porogRow->addWidget(LabelPorog, 1);
    porogRow->addWidget(SpinEditPorog);
    v->addLayout(porogRow);

    LabelBookmarks = label(QStringLiteral("Файл для обмена закладками"), TabSheet2, "LabelBookmarks");
    v->addWidget(LabelBookmarks);
    auto *bmRow = new QHBoxLayout;
    EditBookmarks = new QLineEdit(QStringLiteral("Bookmarks.txt"), TabSheet2);
    EditBookmarks->setObjectName(QStringLiteral("EditBookmarks"));
    BitBtnGetBookmarks = new QPushButton(QStringLiteral("Получить"), TabSheet2);
    BitBtnGetBookmarks->setObjectName(QStringLiteral("BitBtnGetBookmarks"));
    bmRow->addWidget(EditBookmarks, 1);
    bmRow->addWidget(BitBtnGetBookmarks);
    v->addLayout(bmRow);

    auto *sleepRow = new QHBoxLayout;
    LabelSleepDel = label(QStringLiteral("Принудительная Задержка перед удалением документа в милисекундах"), TabSheet2, "LabelSleepDel");
    SpinEditSleepDel = new QSpinBox(TabSheet2);
    SpinEditSleepDel->setObjectName(QStringLiteral("SpinEditSleepDel"));
    SpinEditSleepDel->setRange(0, 5000);
    SpinEditSleepDel->setValue(500);
    sleepRow->addWidget(LabelSleepDel, 1);
    sleepRow->addWidget(SpinEditSleepDel);
    v->addLayout(sleepRow);
}

void TFormTomesifter::buildHelpTab() {
    auto *v = new QVBoxLayout(TabSheet3);
    v->setContentsMargins(2, 2, 2, 2);
    LabelAbout = new QLabel(
        QStringLiteral("Tomesifter %1 — сортировка электронных книг по папкам библиотеки.")
            .arg(QStringLiteral(TOMESIFTER_VERSION)),
        TabSheet3);
    LabelAbout->setObjectName(QStringLiteral("LabelAbout"));
    v->addWidget(LabelAbout);
    WBHelp = new QTextBrowser(TabSheet3);
    WBHelp->setObjectName(QStringLiteral("WBHelp"));
    WBHelp->setOpenLinks(false);
    v->addWidget(WBHelp, 1);
}

void TFormTomesifter::buildRestoreTab() {
    auto *outer = new QVBoxLayout(TabSheet4);
    GroupBoxRest = new QGroupBox(QStringLiteral("Откат операции \"Удаление\""), TabSheet4);
    GroupBoxRest->setObjectName(QStringLiteral("GroupBoxRest"));
    outer->addWidget(GroupBoxRest);
    auto *v = new QVBoxLayout(GroupBoxRest);
    auto *top = new QHBoxLayout;
    ListBoxRest = new QListWidget(GroupBoxRest);
    ListBoxRest->setObjectName(QStringLiteral("ListBoxRest"));
    top->addWidget(ListBoxRest, 1);
    auto *buttons = new QVBoxLayout;
    ButtonRestore = new QPushButton(QStringLiteral("Восстановление"), GroupBoxRest);
    ButtonRestore->setObjectName(QStringLiteral("ButtonRestore"));
    ButtonRestore->setToolTip(QStringLiteral("Restore"));
    ButtonView = new QPushButton(QStringLiteral("Просмотреть(View)"), GroupBoxRest);
    ButtonView->setObjectName(QStringLiteral("ButtonView"));
    ButtonClearListRestore = new QPushButton(QStringLiteral("Очистка списка"), GroupBoxRest);
    ButtonClearListRestore->setObjectName(QStringLiteral("ButtonClearListRestore"));
    ButtonClearListRestore->setToolTip(QStringLiteral("Clear list"));
    buttons->addWidget(ButtonRestore);
    buttons->addWidget(ButtonView);
    buttons->addWidget(ButtonClearListRestore);
    buttons->addStretch(1);
    top->addLayout(buttons);
    v->addLayout(top, 1);
    LabelNote = label(QStringLiteral("Был сделан перенос файла (There was is made carrying the file)"), GroupBoxRest, "LabelNote");
    v->addWidget(LabelNote);
    // Lime on the field's own background, darkened where that background is light.
    QPalette lime;
    lime.setColor(QPalette::Text, Colours::ReadableGreen(lime.color(QPalette::Base)));
    auto *fromRow = new QHBoxLayout;
    LabelFrom = label(QStringLiteral("Из (From)"), GroupBoxRest, "LabelFrom");
    EditFrom = new QLineEdit(GroupBoxRest);
    EditFrom->setObjectName(QStringLiteral("EditFrom"));
    EditFrom->setReadOnly(true);
    EditFrom->setPalette(lime);
    fromRow->addWidget(LabelFrom);
    fromRow->addWidget(EditFrom, 1);
    v->addLayout(fromRow);
    auto *toRow = new QHBoxLayout;
    LabelTo = label(QStringLiteral("В (To)"), GroupBoxRest, "LabelTo");
    EditTo = new QLineEdit(GroupBoxRest);
    EditTo->setObjectName(QStringLiteral("EditTo"));
    EditTo->setReadOnly(true);
    EditTo->setPalette(lime);
    toRow->addWidget(LabelTo);
    toRow->addWidget(EditTo, 1);
    v->addLayout(toRow);
}

void TFormTomesifter::buildIsbnTab() {
    auto *v = new QVBoxLayout(TabSheet6);
    GBoxNBazaISBN = new QGroupBox(QStringLiteral("Файл Базы ISBN"), TabSheet6);
    GBoxNBazaISBN->setObjectName(QStringLiteral("GBoxNBazaISBN"));
    auto *g1 = new QGridLayout(GBoxNBazaISBN);
    EditNBazaISBN = new QLineEdit(GBoxNBazaISBN);
    EditNBazaISBN->setObjectName(QStringLiteral("EditNBazaISBN"));
    ButtonGetNBazaISBN = new QPushButton(QStringLiteral("?"), GBoxNBazaISBN);
    ButtonGetNBazaISBN->setObjectName(QStringLiteral("ButtonGetNBazaISBN"));
    ButtonLoadInMem = new QPushButton(QStringLiteral("Загрузка базы в память"), GBoxNBazaISBN);
    ButtonLoadInMem->setObjectName(QStringLiteral("ButtonLoadInMem"));
    LabelLog = new QLabel(QStringLiteral("********"), GBoxNBazaISBN);
    LabelLog->setObjectName(QStringLiteral("LabelLog"));
    g1->addWidget(EditNBazaISBN, 0, 0);
    g1->addWidget(ButtonGetNBazaISBN, 0, 1);
    g1->addWidget(ButtonLoadInMem, 1, 0);
    g1->addWidget(LabelLog, 1, 1);
    v->addWidget(GBoxNBazaISBN);
    GroupBoxPoiskISBN = new QGroupBox(QStringLiteral("Поиск в базе книг "), TabSheet6);
    GroupBoxPoiskISBN->setObjectName(QStringLiteral("GroupBoxPoiskISBN"));
    auto *g2 = new QVBoxLayout(GroupBoxPoiskISBN);
    auto *searchRow = new QHBoxLayout;
    EditPoisk = new QLineEdit(GroupBoxPoiskISBN);
    EditPoisk->setObjectName(QStringLiteral("EditPoisk"));
    ButtonPoiskIsbn = new QPushButton(QStringLiteral("П&оиск"), GroupBoxPoiskISBN);
    ButtonPoiskIsbn->setObjectName(QStringLiteral("ButtonPoiskIsbn"));
    searchRow->addWidget(EditPoisk, 1);
    searchRow->addWidget(ButtonPoiskIsbn);
    g2->addLayout(searchRow);
    MemoPoiskISBN = new QPlainTextEdit(GroupBoxPoiskISBN);
    MemoPoiskISBN->setObjectName(QStringLiteral("MemoPoiskISBN"));
    MemoPoiskISBN->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoPoiskISBN->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoPoiskISBN->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g2->addWidget(MemoPoiskISBN, 1);
    v->addWidget(GroupBoxPoiskISBN, 1);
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
    Dupes->Prepare(ListBoxLines(ListBoxBazDir), EditDir->text());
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
    // Through a blank page, so the guide is read from the start every time.
    WBHelp->setHtml(QString());
    WBHelp->setSource(QUrl(QStringLiteral("qrc:/help/HELPMAIN")), QTextDocument::HtmlResource);
    WBHelp->reload();
}

void TFormTomesifter::closeEvent(QCloseEvent *event) {
    event->accept();
    QWidget::closeEvent(event);
    Q_EMIT closed();
}
