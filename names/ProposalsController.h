#pragma once
// The shown document's book-name proposals (ProposalsController): gathered from every
// name source once its first page is painted, matched off the window's thread against
// the library's book folders, and offered by the ✔ button and the best-name window.
#include "browse/ShownDocument.h"
#include "newbook/FilingDefaults.h"
#include "newbook/LibraryFolders.h"
#include "newbook/NameProposals.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class DocumentViewer;
class Job;
class NamesController;
class QTimer;
class TFormBN;

// The settings the proposals follow, read from the window whenever they are gathered.
struct ProposalSettings {
    bool on = true;                             // CheckBoxProposals
    double porog = FilingDefaults::porog;       // SpinEditPorog / 1000
    bool findRazd = FilingDefaults::findRazd;   // the separator rule
    QString razdel;                             // the separator
    QString lastRoot;                           // the root folder used last
};

// The main window as the proposals see it.
class ProposalsView {
public:
    virtual ~ProposalsView() = default;
    virtual ProposalSettings Settings() const = 0;
    virtual ShownDocument CurrentDocument() const = 0;
    // The ✔ button (SpeedButtonYesNB).
    virtual void EnableUseName(bool enabled) = 0;
};

// Keeps the library's book folders (the program's one BookFolderIndex, read on a
// worker whenever the root list changes) and the proposals of the document shown: its
// ISBNs' database records, its ".NameBook" lines, its own title and author, its file
// name and subfolder, each matched by ProposeNames. A pass starts once the viewer has
// painted the document's first page, and again when the document's ISBNs and title
// have been read, when the ISBN database or the library changes; a newer document
// stops the pass of the one before. While proposals are off nothing is gathered.
class ProposalsController : public QObject {
    Q_OBJECT
public:
    // The document's ISBNs and title come from names' document finder and ISBN database.
    ProposalsController(ProposalsView &view, NamesController &names, DocumentViewer *viewer,
                        QObject *parent = nullptr);
    ~ProposalsController() override;

    // The window that lists the proposals for the ✔ button.
    void SetBestNameWindow(TFormBN *bestName);

    // The library's book folders; filing tells it of the folders it makes.
    BookFolderIndex &FolderIndex() { return m_index; }
    // The root folders changed (or are set at start): read on a worker, the roots read
    // already kept. A reading still running is stopped and begun again.
    void SetRoots(const QStringList &roots);
    bool ReadingRoots() const { return bool(m_read); }

    // The document is shown: its proposals are gathered once its first page is painted.
    void DocumentShown(const ShownDocument &doc);
    // Something the proposals are made of changed (the ISBN database, the library): the
    // shown document's proposals are gathered again.
    void SourcesChanged();

    // The proposals for that document: the ready ones, or computed now when the
    // background pass has not finished (never empty for a lack of time; a reading of
    // the roots still running is waited for). Empty while proposals are off.
    NewBookProposals ProposalsFor(const ShownDocument &doc);
    // The proposals of the last pass that ended, and their document (none before).
    const NewBookProposals &Ready() const { return m_ready; }
    const ShownDocument &ReadyDocument() const { return m_readyDoc; }

    // The ✔ button: offers the shown document's proposals in the best-name window (the
    // only one is taken without it) and opens the New-book dialog on the one chosen.
    // False, and nothing done, while proposals are off.
    bool UseProposal();

    // A proposal as the best-name window lists it: "folder — root (exists, source)".
    static QString ProposalLine(const NameProposal &proposal);

Q_SIGNALS:
    // A pass for the document began on a worker.
    void passStarted(const ShownDocument &doc);
    // The background pass for the document has ended; Ready() holds its proposals.
    void proposalsReady(const ShownDocument &doc);
    // The proposal taken: its book folder's name goes into the New-book dialog, and the
    // dialog selects its root folder.
    void openNewBookIn(const QString &name, const QString &root);

private:
    struct Pass;
    // What a pass is made of, read on the window's thread: without the worker's part
    // (the ".NameBook" lines and the path), which depends on the document alone.
    std::shared_ptr<Pass> gather(const ShownDocument &doc) const;
    bool sameInputs(const Pass &a, const Pass &b) const;
    void startPass();
    void passEnded(const std::shared_ptr<Pass> &pass);
    void adopt(const std::shared_ptr<Pass> &pass);
    void dropJob(std::unique_ptr<Job> job);
    void watchSources();

    void startReading();
    void readEnded();
    // Waits for the reading of the roots (and any reading it starts again).
    void finishReading();

    ProposalsView &m_view;
    NamesController &m_names;
    DocumentViewer *m_viewer;
    QPointer<TFormBN> m_bestName;
    QTimer *m_latest;  // starts the pass when the viewer never paints the document

    BookFolderIndex m_index;
    QStringList m_roots;
    std::unique_ptr<Job> m_read;
    std::shared_ptr<std::shared_ptr<const LibraryFolders>> m_readOut;
    std::shared_ptr<const LibraryFolders> m_readFrom;
    bool m_readAgain = false;

    ShownDocument m_doc;          // the document shown; IsNone() before the first
    bool m_waitingForPaint = false;
    std::shared_ptr<Pass> m_pass;  // the pass running, or null
    std::unique_ptr<Job> m_job;
    std::vector<std::unique_ptr<Job>> m_ending;  // passes stopped and still running
    std::shared_ptr<Pass> m_readyPass;
    NewBookProposals m_ready;
    ShownDocument m_readyDoc;
    bool m_finderHeard = false;
    bool m_isbnHeard = false;
};
