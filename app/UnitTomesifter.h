#pragma once
// The main window (TFormTomesifter): its controls and the handlers of every subsystem.
#include "browse/BrowseView.h"
#include "fileops/ReleaseView.h"

#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QToolButton;
class TFormBN;
class TFormGoToDoc;
class TFormChangeNameFile;
class TFormNewBook;
class DocumentViewer;
class DuplicateLine;
class BrowseController;
class ReleaseController;
class HotKeys;
class FilingController;
class NamesController;
class RootFolders;
namespace Ui {
class FormTomesifter;
}

// The main window: six tabs, the View tab's button strip, document list and viewer.
// It is the view of four controllers, which hold the logic of their subsystem and see
// the window only through their narrow view interfaces; the window keeps the handler
// names as the methods that hand over to them:
//   browse/BrowseController    scan, display, navigation, go-to  (app/MainBrowseRelease.cpp)
//   fileops/ReleaseController  release, delete, restore journal  (app/MainBrowseRelease.cpp)
//   fileops/FilingController   filing into a book folder         (app/FilingAndNames.cpp)
//   names/NamesController      ISBN tab, name suggestions, text intake (app/FilingAndNames.cpp)
// What stays here: start-up and shutdown, hot-key dispatch and keys, help, settings and
// the Options tab (app/UnitTomesifter.cpp, app/Settings.cpp, app/Application.cpp).
class TFormTomesifter : public QWidget, private BrowseView, private ReleaseView {
    Q_OBJECT
public:
    explicit TFormTomesifter(QWidget *parent = nullptr);
    ~TFormTomesifter() override;

    // --- state that is not on screen ---
    HotKeys *HotKeysBackend = nullptr;
    DuplicateLine *Dupes = nullptr;  // names a copy of the document already in the library
    // The library's root folders (baza.Dir), which ListBoxBazDir shows.
    RootFolders *Roots = nullptr;
    // Tests see which command the hot-key dispatch chose ("prev", "next", "delete", "file").
    std::function<void(const char *)> DispatchTrace;

    // A command that releases or moves a document runs alone: while one runs,
    // another one (hot key, button) is dropped.
    bool CommandRunning = false;
    class CommandScope {
    public:
        explicit CommandScope(TFormTomesifter *w) : m_w(w), m_ok(!w->CommandRunning) {
            if (m_ok)
                w->CommandRunning = true;
        }
        ~CommandScope() {
            if (m_ok)
                m_w->CommandRunning = false;
        }
        bool Entered() const { return m_ok; }

    private:
        TFormTomesifter *m_w;
        bool m_ok;
    };

    // ===== app/ =====
    void FormCreate();   // start-up sequence
    void FormDestroy();  // shutdown sequence (runs once)
    void HandleHotKey(int modifiers, int virtualKey);
    bool HotKeyGuard() const;  // View tab selected, New-book window not active, main window active
    // The four keys are taken from the desktop only while the guard lets them act; the
    // window calls this whenever its activation or its tab changes.
    void ArmHotKeys();
    void FormKeyUp(int key, QWidget *focused);
    void SpeedButtonExitClick();
    void PageControlAllChange(int index);
    void TabSheet3Show();
    void ShowHelpPage();

    void LoadSettings();
    bool SaveSettings();
    bool SaveLists();
    void BitBtnGetDirClick();
    void BitBtnGetDirToDelClick();
    void BitBtnGetBookmarksClick();
    void ButtonAddDirClick();
    void ButtonDelDirClick();
    void ButtonClearAllClick();
    QString OpenTextFileDialogFolder;  // where the open-file dialog last was
    // A folder or document named on the command line (app/Application.cpp): the folder
    // is the documents folder of this run only, the document is shown after the scan.
    void OpenFromCommandLine(const QString &folder, const QString &document);
    void ForgetCommandLineFolder();  // puts the folder of the settings back before they are written
    QString CommandLineFolder, FolderBeforeCommandLine;
    int LastViewBeforeCommandLine = 0;

    // ===== browse/ =====
    // The document list's commands; the handlers below forward to it.
    BrowseController *Browse = nullptr;
    void RescanDocuments();
    void SpeedButtonRefreshDirClick();
    void ShowCurrentDocument();
    void NextDocument();
    void PrevDocument();
    void LBFilesClick();
    void SpeedButtonNextFileClick();
    void SpeedButtonPrevFileClick();
    void SpeedButtonGoToClick();
    void SpeedButtonOpenFileNewWinClick();
    void SpeedButtonCFilesClick();

    // ===== fileops/ =====
    // Release, delete and the Restore tab; the handlers below forward to it.
    ReleaseController *Release = nullptr;
    void ReleaseDocument();
    void DeleteCurrentDocument();
    void SpeedButtonDelFileClick();
    void ListBoxRestClick();
    void ListBoxRestDblClick();
    void ButtonRestoreClick();
    void ButtonViewClick();
    void ButtonClearListRestoreClick();

    // Filing runs in Filing. FileIntoBookFolder is called with the command scope held;
    // the other two take it.
    void FileIntoBookFolder();
    void OpenNewBookWith(const QString &text);
    void SpeedButtonNewDocClick();
    FilingController *Filing = nullptr;
    // Hands the dialogs that browsing, filing and the name sources ask to their
    // controllers (they are made after the main window).
    void TakeDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName, TFormBN *bestName,
                     TFormGoToDoc *goTo);

    // ===== names/ =====
    // The name sources run in Names; these hand over.
    void ButtonGetNBazaISBNClick();
    void ButtonLoadInMemClick();
    void ButtonPoiskIsbnClick();
    void SpeedButtonShISBNClick();
    void LoadNameSuggestions(const QString &fullPath);
    void SpeedButtonYesNBClick();
    void SpeedButtonNewDocAndCopyTextClick();
    void SpeedButtonAddDropTextClick();
    void SpeedButtonAddToEditDropTextClick();
    void EditDropTextDblClick();
    void DropText(const QString &text);  // dragged text arriving on the window
    // The ISBN database and its tab, the name suggestions, the text intake.
    NamesController *Names = nullptr;
    // Drops over any control of the window and the double click on EditDropText reach
    // the handlers above through this application-wide filter (made before the controls).
    static QObject *CreateTextIntakeFilter(TFormTomesifter *window);
    std::unique_ptr<QObject> TextIntakeFilter{CreateTextIntakeFilter(this)};

Q_SIGNALS:
    // The window was closed: the run ends.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void connectHandlers();
    // The filing and name-source controllers, with the window's side of them.
    class FilingSide;
    class NamesSide;
    void wireFilingAndNames();
    std::unique_ptr<Ui::FormTomesifter> ui;  // the layout, app/UnitTomesifter.ui

    // --- tabs ---
    QTabWidget *PageControlAll;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;

    // --- View tab ---
    QWidget *PanelCB;
    QToolButton *SpeedButtonCFiles, *SpeedButtonRefreshDir, *SpeedButtonPrevFile,
        *SpeedButtonNextFile, *SpeedButtonGoTo, *SpeedButtonDelFile, *SpeedButtonNewDoc,
        *SpeedButtonNewDocAndCopyText;
    QLineEdit *EditDropText;
    QToolButton *SpeedButtonAddDropText, *SpeedButtonAddToEditDropText, *SpeedButtonShISBN,
        *SpeedButtonOpenFileNewWin, *SpeedButtonYesNB, *SpeedButtonExit;
    QWidget *PanelFiles;
    QListWidget *LBFiles;
    QSplitter *Splitter1;
    QWidget *PanelWB;
    DocumentViewer *WBAll;

    // --- Options tab ---
    QLabel *LabelDir, *LabelExt, *LabelDirToDel;
    QLineEdit *EditDir;
    QPushButton *BitBtnGetDir;
    QCheckBox *CheckBoxSubDir, *CheckBoxFilter;
    QLineEdit *EditFilter;
    QLineEdit *EditExt;
    QLineEdit *EDirToDel;
    QPushButton *BitBtnGetDirToDel;
    QGroupBox *GroupBoxListBazDir;
    QListWidget *ListBoxBazDir;
    QPushButton *ButtonAddDir, *ButtonDelDir, *ButtonClearAll;
    QCheckBox *CheckBoxFindRazdInNameFile;
    QLabel *Label3;
    QLineEdit *EditRazdel;
    QLabel *LabelPorog;
    QSpinBox *SpinEditPorog;
    QLabel *LabelBookmarks;
    QLineEdit *EditBookmarks;
    QPushButton *BitBtnGetBookmarks;
    QLabel *LabelSleepDel;
    QSpinBox *SpinEditSleepDel;

    // --- Help tab ---
    QLabel *LabelAbout;
    QTextBrowser *WBHelp;

    // --- Restore tab ---
    QGroupBox *GroupBoxRest;
    QListWidget *ListBoxRest;
    QPushButton *ButtonRestore, *ButtonView, *ButtonClearListRestore;
    QLabel *LabelNote, *LabelFrom, *LabelTo;
    QLineEdit *EditFrom, *EditTo;

    // --- ISBN tab ---
    QGroupBox *GBoxNBazaISBN;
    QLineEdit *EditNBazaISBN;
    QPushButton *ButtonGetNBazaISBN, *ButtonLoadInMem;
    QLabel *LabelLog;
    QGroupBox *GroupBoxPoiskISBN;
    QLineEdit *EditPoisk;
    QPushButton *ButtonPoiskIsbn;
    QPlainTextEdit *MemoPoiskISBN;

    bool m_destroyed = false;
    QList<int> m_keysPressedHere;  // keys pressed in this window and not yet released
    // The controllers made and wired (app/MainBrowseRelease.cpp), and the window as
    // they see it.
    void createBrowseAndRelease();
    ScanRequest ScanSettings() const override;
    int CurrentRow() const override;
    void SelectDocument(int row) override;
    ShownDocument CurrentDocument() const override;
    void SetTitle(const QString &title) override;
    void StopViewer() override;
    void NavigateViewer(const QString &address) override;
    void ClearDropText() override;
    bool ListHidden() const override;
    void SetListHidden(bool hidden) override;
    void FocusList() override;
    QWidget *DialogParent() override;
    QString DocumentsFolder() const override;
    QString HoldingFolder() const override;
    int ReleaseDelay() const override;
    int ViewerReadyState() const override;
    std::shared_ptr<void> HoldInput() override;
    int CurrentJournalRow() const override;
    void ShowRestorePaths(const QString &from, bool fromIsFile, const QString &to, bool toIsFile) override;
};
