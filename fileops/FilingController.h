#pragma once
// Filing the current document into a book folder (FilingController).
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class BookFolderIndex;
class FilingView;
struct NewBookProposals;
struct ShownDocument;
class QWidget;
class RestoreList;
class RootFolders;
class TFormChangeNameFile;
class TFormNewBook;
struct NewBookResult;

// Asks the New-book dialog for a root folder and a book name, makes the book folder,
// settles the file name there (separator rule, length limit, the correction dialog),
// and moves the document into it, journaled ahead like a delete.
class FilingController : public QObject {
    Q_OBJECT
public:
    // A filing is journaled ahead in journal and offers the roots; messages are shown
    // over messageParent.
    FilingController(FilingView &view, RestoreList &journal, const RootFolders &roots, QWidget *messageParent,
                     QObject *parent = nullptr);

    // The New-book and file-name correction dialogs; filing does nothing without them.
    void SetDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName);
    // The library's book folders. Before a new book folder is made, a folder of the
    // same book under another name is asked about; the folders that filing makes are
    // added. Without it nothing is asked.
    void SetFolderIndex(BookFolderIndex *index);

    // The names proposed for a document, asked at each filing while the settings have
    // proposals on; without a source the dialog opens without proposals.
    void SetProposalSource(std::function<NewBookProposals(const ShownDocument &)> source);

    // Files the current document. Callers that start a command (buttons, the hot key,
    // the text commands) hold the command scope, so that no release or move runs
    // nested in this one.
    void FileIntoBookFolder();
    // Puts the text, cleaned, into the New-book dialog's name field and files. A name
    // proposal taken outside the dialog brings its root folder, which the dialog opens
    // on when it lists it (by its text, whatever the dialog's own list holds).
    void OpenNewBookWith(const QString &text, const QString &proposedRoot = QString());

Q_SIGNALS:
    // The document of this list row now lies at to (full paths); its side files are gone.
    void filed(int row, const QString &from, const QString &to);
    // The filing stopped after the viewer had let go of the document, which stays in
    // the documents folder: it is to be shown again.
    void documentKept();

private:
    // What one filing has done that its stop before the move takes back: the book
    // folders it made (outermost first, and for which root and book name) and the release of the document.
    struct Steps {
        QList<QByteArray> made;
        QString root, bookName;  // where they were made
        bool released = false;
        bool filed = false;
    };
    void fileIntoBookFolder(Steps &steps);
    // Before a new book folder is made: when the library holds the same book under
    // another folder, the user says where the document goes; decision then names that
    // folder. False when the user goes back to the New-book dialog.
    bool settleSameBook(NewBookResult &decision, double porog);

    FilingView &m_view;
    RestoreList &m_journal;
    const RootFolders &m_roots;
    QWidget *m_messageParent;
    QPointer<TFormNewBook> m_newBook;
    QPointer<TFormChangeNameFile> m_changeName;
    BookFolderIndex *m_index = nullptr;
    std::function<NewBookProposals(const ShownDocument &)> m_proposalSource;
    QString m_preferredRoot;  // the root OpenNewBookWith brings, for the filing it starts
};
