#pragma once
// The main window (TFormTomesifter): its controls and the handlers of every subsystem.
#include <QWidget>

#include <functional>
#include <memory>

class TFormBN;
class TFormGoToDoc;
class TFormChangeNameFile;
class TFormNewBook;
class DuplicateLine;
class BrowseController;
class ReleaseController;
class HotKeys;
class FilingController;
class NamesController;
class ProposalsController;
class RootFolders;
namespace Ui {
class FormTomesifter;
}

// The main window: six tabs, the View tab's button strip, document list and viewer.
// It is the view of four controllers, which hold the logic of their subsystem and see
// the window only through their narrow view interfaces, each given by a small adapter
// class of the window (its "side"); the window keeps the handler names as the methods
// that hand over to them:
//   browse/BrowseController    scan, display, navigation, go-to  (app/MainBrowseRelease.cpp)
//   fileops/ReleaseController  release, delete, restore journal  (app/MainBrowseRelease.cpp)
//   fileops/FilingController   filing into a book folder         (app/FilingAndNames.cpp)
//   names/NamesController      ISBN tab, name suggestions, text intake (app/FilingAndNames.cpp)
// What stays here: start-up and shutdown, hot-key dispatch and keys, help, settings and
// the Options tab (app/UnitTomesifter.cpp, app/Settings.cpp, app/Application.cpp).
// The controls are those of the form, reached through ui.
class TFormTomesifter : public QWidget {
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

    // The four controllers; the handlers below forward to them.
    BrowseController *Browse = nullptr;    // the document list's commands
    ReleaseController *Release = nullptr;  // release, delete and the Restore tab
    FilingController *Filing = nullptr;    // filing into a book folder
    NamesController *Names = nullptr;      // the ISBN database and its tab, the name suggestions, the text intake
    // The library's book folders and the name proposals of the document shown (app/Proposals.cpp).
    ProposalsController *Proposals = nullptr;
    // Hands the dialogs that browsing, filing and the name sources ask to their
    // controllers (they are made after the main window).
    void TakeDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName, TFormBN *bestName,
                     TFormGoToDoc *goTo);

    // The handlers that the program's start and shutdown, its commands from outside
    // the window and the tests call; the others are private below.
    // ===== app/ =====
    void FormCreate();   // start-up sequence
    void FormDestroy();  // shutdown sequence (runs once)
    void HandleHotKey(int modifiers, int virtualKey);
    void SpeedButtonExitClick();
    bool SaveLists();
    void BitBtnGetDirToDelClick();
    void BitBtnGetBookmarksClick();
    void ButtonAddDirClick();
    void ButtonDelDirClick();
    void ButtonClearAllClick();
    QString OpenTextFileDialogFolder;  // where the open-file dialog last was
    // A folder or document named on the command line (app/Application.cpp): the folder
    // is the documents folder of this run only, the document is shown after the scan.
    void OpenFromCommandLine(const QString &folder, const QString &document);
    void ShowViewTab();  // where the window opens when the command line names a path
    void ForgetCommandLineFolder();  // puts the folder of the settings back before they are written
    QString CommandLineFolder, FolderBeforeCommandLine;
    int LastViewBeforeCommandLine = 0;

    // ===== browse/ =====
    void RescanDocuments();
    void SpeedButtonRefreshDirClick();
    void ShowCurrentDocument();
    void NextDocument();
    void PrevDocument();
    void SpeedButtonGoToClick();
    void SpeedButtonOpenFileNewWinClick();
    void SpeedButtonCFilesClick();

    // ===== fileops/ =====
    void ReleaseDocument();
    void DeleteCurrentDocument();
    void SpeedButtonDelFileClick();
    void ListBoxRestClick();
    void ListBoxRestDblClick();
    void ButtonRestoreClick();
    void ButtonViewClick();
    void ButtonClearListRestoreClick();
    // FileIntoBookFolder is called with the command scope held; OpenNewBookWith takes it.
    // A name proposal brings the root folder of its book folder.
    void FileIntoBookFolder();
    void OpenNewBookWith(const QString &text, const QString &proposedRoot = QString());

    // ===== names/ =====
    void ButtonPoiskIsbnClick();
    void LoadNameSuggestions(const QString &fullPath);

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
    // ===== app/ =====
    bool HotKeyGuard() const;  // View tab selected, main window active (so no dialog is)
    // The four keys are taken from the desktop only while the guard lets them act; the
    // window calls this whenever its activation or its tab changes.
    void ArmHotKeys();
    void FormKeyUp(int key, QWidget *focused);
    void PageControlAllChange(int index);
    void TabSheet3Show();
    void ShowHelpPage();
    void LoadSettings();
    bool SaveSettings();
    // ops2.txt: the check boxes that came after the eleven settings of ops.txt.
    void loadOps2(const QString &path);
    bool saveOps2(const QString &path);
    void BitBtnGetDirClick();

    // ===== browse/ =====
    void LBFilesClick();
    void SpeedButtonNextFileClick();
    void SpeedButtonPrevFileClick();

    // ===== fileops/ =====
    void SpeedButtonNewDocClick();

    // ===== names/ =====
    void ButtonGetNBazaISBNClick();
    void ButtonLoadInMemClick();
    void SpeedButtonShISBNClick();
    void SpeedButtonYesNBClick();
    void SpeedButtonNewDocAndCopyTextClick();
    void SpeedButtonAddDropTextClick();
    void SpeedButtonAddToEditDropTextClick();
    void EditDropTextDblClick();
    void DropText(const QString &text);  // dragged text arriving on the window
    // Drops over any control of the window and the double click on EditDropText reach
    // the handlers above through this application-wide filter (made before the controls).
    static QObject *CreateTextIntakeFilter(TFormTomesifter *window);
    std::unique_ptr<QObject> TextIntakeFilter{CreateTextIntakeFilter(this)};

    void connectHandlers();
    // While the list is empty and no documents folder or no mask is set, the View tab
    // says where to set them in place of the list (app/FirstRun.cpp).
    void ShowFirstRunHint();
    void wireFirstRun();
    // The controllers made and wired, and the window as each of them sees it
    // (app/MainBrowseRelease.cpp, app/FilingAndNames.cpp).
    class BrowseSide;
    class ReleaseSide;
    class FilingSide;
    class NamesSide;
    class ProposalsSide;
    void createBrowseAndRelease();
    void wireFilingAndNames();
    void wireProposals();
    std::unique_ptr<Ui::FormTomesifter> ui;  // the layout, app/UnitTomesifter.ui

    bool m_destroyed = false;
    QList<int> m_keysPressedHere;  // keys pressed in this window and not yet released
};
