#pragma once
// The name sources of the main window (NamesController): the ISBN tab, the name
// suggestions with the best-name window, and the text intake.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class DocumentFinder;
class OcrAhead;
struct FoundIsbn;
class DocumentViewer;
class IsbnController;
class IsbnDatabase;
class NamesView;
class QMimeData;
class QWidget;
class TFormBN;
class TFormNewBook;

// Every way a proposed book name reaches the New-book dialog from outside it: the ISBN
// database (its tab and the strip's ISBN button), the document's name suggestions
// (".NameBook" and what the document says of itself), the clipboard and dropped text.
// The name goes on through openNewBookWith or fileDocument, which the window runs as
// commands.
class NamesController : public QObject {
    Q_OBJECT
public:
    // The document finder follows viewer; messages and pickers are shown over messageParent.
    NamesController(NamesView &view, DocumentViewer *viewer, QWidget *messageParent, QObject *parent = nullptr);
    ~NamesController() override;

    // The New-book dialog the ISBN button fills, and the best-name window of the suggestions.
    void SetDialogs(TFormNewBook *newBook, TFormBN *bestName);

    // ---- the ISBN database ----
    // Its empty tables, made at start; freed at shutdown once no load or search works on them.
    void MakeIsbnTables();
    void FreeIsbnTables();
    IsbnDatabase *IsbnTables() const { return m_isbnTables.get(); }
    // The loads and searches of the tables on worker threads, made on first use and
    // reported on the ISBN tab; none while there are no tables.
    IsbnController *IsbnWorker();
    IsbnController *IsbnWork() const { return m_isbnWork; }  // null before the first use

    // The ISBN tab's buttons: pick the database file, load it, search it.
    void PickIsbnFile();
    void LoadIsbnFile();
    void SearchIsbn();
    // A record among those the last search found, chosen in its list: its text is the name.
    void NameFromFound(int row);
    // The database the settings name, loaded in the background as the program starts,
    // as the load button loads it; nobody has asked for it yet, so a file that is
    // missing (nothing loads then) or cannot be read is told on the log line only.
    void LoadIsbnAtStart(const QString &fileName);
    // While a load of the database runs, waits for its end: the busy cursor and the
    // load's progress in a window over `over`, whose "Отмена" and Escape cancel the
    // load. Returns at once when no load runs.
    void WaitForIsbnLoad(QWidget *over);
    // The strip's ISBN button: the book of an ISBN found in the shown document (picked
    // from when there are several) or else of the ISBN on the clipboard, as the name.
    void NameFromIsbn();

    // ---- name suggestions ----
    // The shown document's suggestions: its ".NameBook" file now, and its ISBNs (and own
    // title, which the proposals take) found in the background.
    // following: the documents after it in the list, whose scanned pages are recognised
    // ahead of the user (the first OcrAhead::kAhead of them).
    void LoadNameSuggestions(const QString &fullPath, const QStringList &following = {});
    // Offers the suggestions; the one accepted is the name.
    void UseNameSuggestion();
    // Finds the shown document's ISBNs and own title (made with the first document shown).
    DocumentFinder *Finder() const { return m_finder; }
    // Recognises the scanned pages of the shown and the next documents (made with the
    // first document shown); on unless turned off.
    OcrAhead *Recognition() const { return m_ocr; }
    void SetRecognition(bool on);
    // The record texts of the ISBNs found in the current document that the database has.
    QStringList foundIsbnRecords() const;

    // ---- text intake ----
    void NewBookFromClipboard();
    void NewBookFromDropBox();
    // The clipboard's text, cleaned, added to the drop box after a blank.
    void AddClipboardToDropBox();
    // Dragged text arriving on the window, cleaned, added to the drop box.
    void DropText(const QString &text);
    // A drop on the window: true when it brought text that was taken.
    bool TakeDrop(const QMimeData *data);

Q_SIGNALS:
    // A proposed name: cleaned, it goes into the New-book dialog, and the document is filed.
    void openNewBookWith(const QString &text);
    // The New-book dialog's name is set: the document is filed.
    void fileDocument();
    // A load of the ISBN database has ended, loaded, failed or cancelled: the tables
    // hold what it left (the shown document's ISBNs may name other books now).
    void isbnLoadEnded();

private:
    void findingsArrived();
    // Starts a load of fileName; quiet: its failure goes to the log line, not a message.
    void startIsbnLoad(const QString &fileName, bool quiet);
    // The strip's ISBN button tells of the ISBNs found in the shown document and the
    // books the database has for them.
    void showFoundIsbns();
    // The ISBNs found in the shown document: in its text, then those recognised.
    QVector<FoundIsbn> documentIsbns() const;

    NamesView &m_view;
    DocumentViewer *m_viewer;
    QWidget *m_messageParent;
    QPointer<TFormNewBook> m_newBook;
    QPointer<TFormBN> m_bestName;
    std::unique_ptr<IsbnDatabase> m_isbnTables;
    IsbnController *m_isbnWork = nullptr;
    bool m_quietLoad = false;  // the running load was started by the program, not the user
    DocumentFinder *m_finder = nullptr;
    OcrAhead *m_ocr = nullptr;
    bool m_ocrOn = true;
    QStringList m_following;
    QStringList m_sideNames;  // the suggestions of the side files beside the shown document
};
