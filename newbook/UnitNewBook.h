#pragma once
// The New-book dialog (TFormNewBook).
#include "newbook/BookTitles.h"
#include "newbook/FilingDefaults.h"
#include "newbook/NameProposals.h"

#include <QDialog>
#include <QPointer>

#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class BookListModel;
class QProgressBar;
class QTimer;
class QPushButton;
class TitleSearch;
class QSlider;
class QToolButton;
class TFormHelpNewBook;
class TFormSpeedDir;
namespace Ui {
class FormNewBook;
}

// What the New-book dialog is asked with: the document to file and the settings its
// buttons and searches follow.
struct NewBookRequest {
    QString fullNameFile;    // the document's full path
    QString subDirFile;      // the folder part of its list entry ("/", "/A/B/")
    QString nameFileInBook;  // the name it will have in the book folder
    bool findRazd = FilingDefaults::findRazd;  // the separator rule is on
    QString razdel;          // the separator
    int speedHeight = 0;     // the main window's client height
    double porog = FilingDefaults::porog;      // the fuzzy-search threshold, 0..1
    QString fileBookmarks;   // the bookmarks file
    QStringList roots;       // the library's root folders, listed if the dialog has none yet
    // The names proposed for the document, best first, and the library they were found
    // in; with none the dialog is as it always was.
    NewBookProposals proposals;
    // A root folder to open on (a proposal taken outside the dialog brings its own):
    // selected by its text when the dialog lists it, its books listed from the
    // proposals' library when that holds it. Empty: the selection stays.
    QString preferredRoot;
};

// The user's decision: the root folder and the book name as typed, and whether the
// file-name correction dialog was asked for.
struct NewBookResult {
    QString root;
    QString name;
    bool askNameFile = false;
};

// The New-book dialog: the user picks a root folder and composes the book folder's
// name. It moves nothing itself; FileIntoBookFolder asks it and acts on the answer.
class TFormNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewBook(QWidget *parent = nullptr);
    ~TFormNewBook() override;

    // Shows the dialog modally; the name field keeps the text it has. Empty when the
    // user did not confirm or no root folder is selected.
    std::optional<NewBookResult> Ask(const NewBookRequest &request);
    // The book name to start from, cleaned by the caller; cleared once it is used up.
    void SetName(const QString &name);
    void ClearName();
    // The name field's text as it stands.
    QString Name() const;
    // The quick root-folder window and the help window that the dialog's buttons open;
    // without them those buttons do nothing.
    void SetHelperWindows(TFormSpeedDir *speedDir, TFormHelpNewBook *help);

    // --- fields, in order ---
    TitleBuffer BookTitles;
    QString FullNameFile;    // input: the document's full path
    QString NameFileInBook;  // input: the name it will have in the book folder
    QString SubDirFile;      // input: the folder part of its list entry ("/", "/A/B/")
    int ResultOk = 0;        // outcome: 1 when confirmed
    bool AskNameFile = false;  // outcome: the correction dialog was asked for
    QString OldName;         // the name confirmed last in this run
    bool FindRazd = FilingDefaults::findRazd;  // input: the separator rule is on
    QString Razdel;          // input: the separator
    int SpeedHeight = 0;     // input: the main window's client height
    double Porog = FilingDefaults::porog;      // input: the fuzzy-search threshold, 0..1
    QString FileBookmarks;   // input: the bookmarks file
    // F11: the record text of the first ISBN found in the document that the ISBN
    // database has, or an empty text (set by the main window; it waits for a load of
    // the database that runs).
    std::function<QString()> DocumentIsbnName;

    // The lines of LBDirBook.
    BookListModel *BookList() const { return m_bookList; }

    // The proposals of the current opening, as listed in LBProposals.
    const QVector<NameProposal> &Proposals() const { return m_proposals.list; }
    // Takes the proposal at index of Proposals(): its root folder is chosen (its books
    // listed from the proposals' library, not read again from the disk) and its book
    // folder becomes the name, exactly as on disk when it exists.
    void TakeProposal(int index);
    // The line LBProposals shows for a proposal: "n. folder — root · source · exists".
    // The word for a proposal's source, as the dialog and the best-name window list it.
    static QString SourceName(NameSource source);
    static QString ProposalLine(int number, const NameProposal &proposal);

    // The index of the selected root entry, -1 for none.
    int SelectedRootIndex() const;
    // The selected root entry; a null text when none is selected.
    QString SelectedRoot() const;

    void SelectRootFolder(int index);
    void LBDirBiblClick();
    void LBDirBookClick();
    void LBDirBookDblClick();
    void LBFileInDirBookDblClick();
    void SpeedButtonDirClick();
    void ButtonHelpClick();
    void CheckBoxProzrachClick();
    void TrackBarProzrachChange();

    void ButtonFromClipClick();
    void ButtonFromDirClick();
    void ButtonPreobrClick();
    void ButtonFromNameClick();
    void ButtonOldNameClick();
    void EditPoiskQDblClick();
    void EditPoiskQChange();
    void EditPoiskQKeyUp();
    void ButtonOkClick();
    void ButtonOkAndCNameFileClick();
    void ButtonExitClick();
    void FilterBookList();
    void ShowNameLengths();

    // The two title searches run on a worker thread: the window stays responsive, the
    // caption counts the titles and a progress bar with a cancel button is shown until
    // the results replace the book list. A newer search, a change of the name, another
    // root folder, Esc, the cancel button or the dialog's closing cancel a running one,
    // which leaves both lists as they were before it.
    void ButtonSearchingClick();
    void ButtonFuzzyCStrClick();
    void ButtonStopPoiskClick();
    bool Searching() const;
    // A search that runs this long shows its progress bar, cancel button and busy
    // cursor; a quicker one shows only its captions (tests set 0: at once).
    int SearchProgressDelayMs = 500;
    void ButtonAddNewBookmarksClick();

    // The form's own key handling, before the focused control; true when the key is
    // the form's alone (Enter, Esc), so the control does not act on it a second time.
    bool FormKeyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    // The controls, named as in the form; reached from outside by these names only.
    QToolButton *SpeedButtonDir;
    QGroupBox *GBSpeedForm;
    QListWidget *LBDirBibl;
    QGroupBox *GroupBox2;
    QListWidget *LBProposals;  // the names proposed for the document; hidden when none
    QLineEdit *EditPoiskQ;
    QLabel *LabelBytes;  // the longest folder name of EditPoiskQ in bytes; red past the limit
    QGroupBox *GroupBox3;
    // Lines made on demand from the title buffer (BookList), so that a root of a hundred
    // thousand books or a search's results are listed without copying every line.
    QListView *LBDirBook;
    QListWidget *LBFileInDirBook;
    QPushButton *ButtonFromClip, *ButtonFromDir, *ButtonPreobr, *ButtonFromName,
        *ButtonFuzzyCStr, *ButtonOldName, *ButtonSearching, *ButtonAddNewBookmarks;
    QCheckBox *CBFiltrOnPoisk;
    QCheckBox *CheckBoxProzrach;
    QSlider *TrackBarProzrach;
    QPushButton *ButtonHelp, *ButtonOk, *ButtonOkAndCNameFile, *ButtonExit;
    QProgressBar *ProgressBarPoisk;  // a running title search's titles
    QPushButton *ButtonStopPoisk;    // cancels it
    QPointer<TFormSpeedDir> m_speedDir;
    QPointer<TFormHelpNewBook> m_help;

    // The root entries of LBDirBibl, in order.
    QStringList rootTexts() const;
    // Fills the title buffer and the book list with the books of root entry i: from the
    // library snapshot when one is given, else from the disk.
    void listRoot(int i, const LibraryFolders *library);
    // Selects the root entry of that text, listed as listRoot does, unless it is the
    // selected one already (its list stays); true when the selection changed.
    bool chooseRoot(const QString &root, const LibraryFolders *library);
    // Lists m_proposals in LBProposals, shown only when there are some; the dialog grows
    // or shrinks by the list's height, so the other controls keep their sizes.
    void listProposals();
    NewBookProposals m_proposals;

    // The keys of NewBookKeys::Table; true when the key was one of them.
    bool tableKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The folder that a book-list line names, or a null text (no root or no line).
    QString bookFolderOfSelection() const;
    void startSearch(bool fuzzy);
    void showSearchBusy();
    void showSearchProgress(int i, int n);
    // Puts back what the search changed while it ran: the caption, the progress bar and
    // the mouse cursor.
    void endSearch();
    // The search's results replace the book list; the file list is emptied.
    void showSearchResults();
    std::unique_ptr<Ui::FormNewBook> ui;
    BookListModel *m_bookList;
    double m_opacity = 1.0;
    TitleSearch *m_search;
    QString m_searchCaption;  // the caption when the running search started
    bool m_busyCursor = false;
    QTimer *m_searchBusyTimer;  // shows the bar once a search runs long
};
