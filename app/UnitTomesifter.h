#pragma once
// The main window (TFormTomesifter): its controls and the handlers of every subsystem.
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
class DocumentViewer;
class DuplicateLine;
class HotKeys;
class IsbnController;
class IsbnDatabase;
class DocumentFinder;
namespace Ui {
class FormTomesifter;
}

// The main window: six tabs, the View tab's button strip, document list and viewer.
// Its handlers live beside the subsystem they belong to:
//   app/      start-up, shutdown, hot-key dispatch, keys, help, settings, Options tab
//   browse/   scan, display, navigation, go-to
//   fileops/  release, delete, restore journal, filing
//   names/    ISBN tab, name suggestions, text intake
class TFormTomesifter : public QWidget {
    Q_OBJECT
public:
    explicit TFormTomesifter(QWidget *parent = nullptr);
    ~TFormTomesifter() override;

    // The three controls that helpers in names/MainNames.cpp reach without being the
    // window's own methods; the other controls are private (below).
    QLineEdit *EditDropText;  // View tab
    QListWidget *LBFiles;     // View tab
    QLineEdit *EditDir;       // Options tab

    // --- state that is not on screen ---
    int LastViewFile = 0;
    std::unique_ptr<IsbnDatabase> IsbnTables;  // the ISBN database in memory
    HotKeys *HotKeysBackend = nullptr;
    DuplicateLine *Dupes = nullptr;  // names a copy of the document already in the library
    IsbnController *IsbnWork = nullptr;  // loads and searches IsbnTables on worker threads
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

    // ===== browse/ =====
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
    void ReleaseDocument();
    void DeleteCurrentDocument();
    void SpeedButtonDelFileClick();
    void ListBoxRestClick();
    void ListBoxRestDblClick();
    void ButtonRestoreClick();
    void ButtonViewClick();
    void ButtonClearListRestoreClick();

    void FileIntoBookFolder();
    void OpenNewBookWith(const QString &text);
    void SpeedButtonNewDocClick();

    // ===== names/ =====
    void ButtonGetNBazaISBNClick();
    void ButtonLoadInMemClick();
    void ButtonPoiskIsbnClick();
    void SpeedButtonShISBNClick();
    // The loads and searches of IsbnTables, made on first use and wired to the ISBN tab.
    IsbnController *IsbnWorker();
    void LoadNameSuggestions(const QString &fullPath);
    void SpeedButtonYesNBClick();
    void SpeedButtonNewDocAndCopyTextClick();
    void SpeedButtonAddDropTextClick();
    void SpeedButtonAddToEditDropTextClick();
    void EditDropTextDblClick();
    void DropText(const QString &text);  // dragged text arriving on the window
    // The shown document's ISBNs and own title, found in the background (made with the
    // first document shown); what it finds reaches the strip and the best-name window.
    DocumentFinder *DocFinder = nullptr;
    void DocumentFindingsArrived();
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
    std::unique_ptr<Ui::FormTomesifter> ui;  // the layout, app/UnitTomesifter.ui

    // --- tabs ---
    QTabWidget *PageControlAll;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;

    // --- View tab ---
    QWidget *PanelCB;
    QToolButton *SpeedButtonCFiles, *SpeedButtonRefreshDir, *SpeedButtonPrevFile,
        *SpeedButtonNextFile, *SpeedButtonGoTo, *SpeedButtonDelFile, *SpeedButtonNewDoc,
        *SpeedButtonNewDocAndCopyText;
    QToolButton *SpeedButtonAddDropText, *SpeedButtonAddToEditDropText, *SpeedButtonShISBN,
        *SpeedButtonOpenFileNewWin, *SpeedButtonYesNB, *SpeedButtonExit;
    QWidget *PanelFiles;
    QSplitter *Splitter1;
    QWidget *PanelWB;
    DocumentViewer *WBAll;

    // --- Options tab ---
    QLabel *LabelDir, *LabelExt, *LabelDirToDel;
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
};
