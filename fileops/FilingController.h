#pragma once
// Filing the current document into a book folder (FilingController).
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class FilingView;
struct NewBookProposals;
struct ShownDocument;
class QWidget;
class RestoreList;
class RootFolders;
class TFormChangeNameFile;
class TFormNewBook;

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

    // The names proposed for a document, asked at each filing while the settings have
    // proposals on; without a source the dialog opens without proposals.
    void SetProposalSource(std::function<NewBookProposals(const ShownDocument &)> source);

    // Files the current document. Callers that start a command (buttons, the hot key,
    // the text commands) hold the command scope, so that no release or move runs
    // nested in this one.
    void FileIntoBookFolder();
    // Puts the text, cleaned, into the New-book dialog's name field and files.
    void OpenNewBookWith(const QString &text);

Q_SIGNALS:
    // The document of this list row now lies at to (full paths); its side files are gone.
    void filed(int row, const QString &from, const QString &to);

private:
    FilingView &m_view;
    RestoreList &m_journal;
    const RootFolders &m_roots;
    QWidget *m_messageParent;
    QPointer<TFormNewBook> m_newBook;
    QPointer<TFormChangeNameFile> m_changeName;
    std::function<NewBookProposals(const ShownDocument &)> m_proposalSource;
};
