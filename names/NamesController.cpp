// The name sources of the main window: the ISBN tab, name suggestions, text intake.
#include "names/NamesController.h"

#include "names/DocumentFinder.h"
#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/IsbnFoundModel.h"
#include "names/NamesView.h"
#include "names/OcrAhead.h"
#include "names/SideSuggestions.h"
#include "names/UnitBestName.h"
#include "newbook/BookName.h"
#include "newbook/UnitNewBook.h"
#include "platform/BusyProgress.h"
#include "platform/MessageTexts.h"
#include "platform/Desktop.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace {
const QString kBlankName = QStringLiteral("blank_name");

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

QString WhereFound(const QString &where) {
    if (where == QLatin1String("side"))
        return NamesController::tr("файл .ISBN");
    if (where == QLatin1String("name"))
        return NamesController::tr("имя файла");
    if (where == QLatin1String("meta"))
        return NamesController::tr("описание книги");
    if (where.startsWith(QLatin1String("ocr:")))
        return NamesController::tr("стр. %1, распознано").arg(where.mid(4));
    return NamesController::tr("стр. %1").arg(where);
}

}  // namespace

NamesController::NamesController(NamesView &view, DocumentViewer *viewer, QWidget *messageParent, QObject *parent)
    : QObject(parent), m_view(view), m_viewer(viewer), m_messageParent(messageParent) {}

NamesController::~NamesController() {
    // No worker may read the ISBN tables once they go with the members.
    delete m_isbnWork;
}

void NamesController::SetDialogs(TFormNewBook *newBook, TFormBN *bestName) {
    m_newBook = newBook;
    m_bestName = bestName;
}

// ---- ISBN tab ----

void NamesController::MakeIsbnTables() { m_isbnTables = std::make_unique<IsbnDatabase>(); }

void NamesController::FreeIsbnTables() {
    delete m_isbnWork;
    m_isbnWork = nullptr;
    m_isbnTables.reset();
}

void NamesController::PickIsbnFile() {
    const QString text = m_view.IsbnFileName();
    const QString folder = text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
    const QString chosen = Desktop::PickOpenFile(m_messageParent, QString(), folder, tr("*.txt (*.txt)"));
    if (!chosen.isEmpty())
        m_view.SetIsbnFileName(chosen);
}

// The loads and searches of the ISBN database run on worker threads; their progress
// and results come back here.
IsbnController *NamesController::IsbnWorker() {
    if (m_isbnWork || !m_isbnTables)
        return m_isbnWork;
    m_isbnWork = new IsbnController(*m_isbnTables, this);
    // A load or search that runs long shows its bar and "Отмена" on the tab.
    BusyProgress *loading = m_view.IsbnLoadProgress();
    BusyProgress *searching = m_view.IsbnSearchProgress();
    connect(loading, &BusyProgress::canceled, m_isbnWork, &IsbnController::CancelLoad);
    connect(searching, &BusyProgress::canceled, m_isbnWork, &IsbnController::CancelSearch);
    connect(m_isbnWork, &IsbnController::loadProgress, this,
            [this](qsizetype records) { m_view.ShowLoadLog(QString::number(records), {}); });
    connect(m_isbnWork, &IsbnController::loadSorting, this, [this] { m_view.ShowLoadLog(tr("Sort..."), {}); });
    connect(m_isbnWork, &IsbnController::loadCanceled, this, [this, loading] {
        loading->finish();
        m_view.ShowLoadLog(tr("Загрузка прервана."), {});
        showFoundIsbns();
        Q_EMIT isbnLoadEnded();
    });
    connect(m_isbnWork, &IsbnController::loadFinished, this,
            [this, loading](bool loaded, const QString &path, const QString &error) {
                loading->finish();
                if (loaded && m_isbnTables->NoRecordRead())
                    m_view.ShowLoadLog(tr("Не прочитано ни одной записи, пропущено строк: %1")
                                           .arg(m_isbnTables->RecordCount()),
                                       path);
                else if (loaded)
                    m_view.ShowLoadLog(tr("Загрузка завершена."), {});
                else if (!error.isEmpty() && m_quietLoad)
                    m_view.ShowLoadLog(tr("Файл базы ISBN не прочитан"), MessageTexts::CannotOpenFile(path, error));
                else if (!error.isEmpty())
                    Desktop::ShowError(MessageTexts::CannotOpenFile(path, error), m_messageParent);
                // The ISBNs found in the shown document are looked up in what was loaded.
                showFoundIsbns();
                Q_EMIT isbnLoadEnded();
            });
    // The list shows the records found, as the search finds them.
    m_view.ShowFound(m_isbnWork->Found());
    connect(m_isbnWork, &IsbnController::searchProgress, this, [this, searching](qsizetype records) {
        m_view.SetSearchCaption(QString::number(records));
        searching->setProgress(records, m_isbnTables->RecordCount());
    });
    connect(m_isbnWork, &IsbnController::searchFinished, this, [this, searching] {
        searching->finish();
        m_view.SetSearchCaption(tr("П&оиск"));
        m_view.EnableSearch(true);
    });
    return m_isbnWork;
}

void NamesController::LoadIsbnFile() { startIsbnLoad(m_view.IsbnFileName(), false); }

void NamesController::LoadIsbnAtStart(const QString &fileName) {
    if (fileName.isEmpty())
        return;
    if (!QFileInfo::exists(fileName)) {
        m_view.ShowLoadLog(tr("Нет файла базы ISBN"), fileName);
        return;
    }
    startIsbnLoad(fileName, true);
}

void NamesController::startIsbnLoad(const QString &fileName, bool quiet) {
    // A load replaces a load that still runs; it does not start while a search runs.
    // Its log line tells how far it has come.
    IsbnController *work = IsbnWorker();
    if (!work || !work->Load(fileName))
        return;
    m_quietLoad = quiet;
    m_view.IsbnLoadProgress()->start(QString());
    // The books of the shown document's ISBNs are gone with the tables until it is over.
    showFoundIsbns();
}

void NamesController::WaitForIsbnLoad(QWidget *over) {
    IsbnController *work = m_isbnWork;
    if (!work || !work->Loading())
        return;
    // The window comes at once: the user asked for the database and waits for it, and
    // Escape must reach the window, not the one under it.
    BusyProgress box(over, BusyProgress::Form::OverParent);
    box.setObjectName(QStringLiteral("IsbnLoadWait"));
    const QString caption = tr("Загрузка базы ISBN");
    const auto told = [&box, caption](const QString &how) { box.setCaption(caption + QStringLiteral(": ") + how); };
    QEventLoop loop;
    connect(&box, &BusyProgress::canceled, work, &IsbnController::CancelLoad);
    connect(work, &IsbnController::loadProgress, &box, [told](qsizetype records) { told(QString::number(records)); });
    connect(work, &IsbnController::loadSorting, &box, [told] { told(tr("Sort...")); });
    connect(work, &IsbnController::loadFinished, &loop, &QEventLoop::quit);
    connect(work, &IsbnController::loadCanceled, &loop, &QEventLoop::quit);
    connect(work, &QObject::destroyed, &loop, &QEventLoop::quit);
    // The keyboard comes back where it was.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    box.start(caption, 0);
    loop.exec();
    box.finish();
    if (focus) {
        focus->activateWindow();
        focus->setFocus();
    }
}

void NamesController::SearchIsbn() {
    // No search while a load runs; a newer search replaces an older one.
    IsbnController *work = IsbnWorker();
    if (!work || work->Loading())
        return;
    m_view.EnableSearch(false);
    // Its button tells how far it has come.
    if (work->Search(m_view.SearchExpression()))
        m_view.IsbnSearchProgress()->start(QString());
}

void NamesController::NameFromFound(int row) {
    if (!m_isbnWork || row < 0 || row >= m_isbnWork->Found()->rowCount())
        return;
    Q_EMIT openNewBookWith(m_isbnWork->Found()->Text(row));
}

// The record texts of the ISBNs found in the current document that the database has,
// each record once, in the order the ISBNs were found.
QStringList NamesController::foundIsbnRecords() const {
    QStringList records;
    if (!m_finder || !m_finder->Done() || !m_isbnTables || m_finder->Path() != m_view.CurrentDocument().openPath)
        return records;
    QList<qsizetype> seen;
    for (const FoundIsbn &isbn : documentIsbns()) {
        const qsizetype record = LookupFoundIsbn(*m_isbnTables, isbn.isbn13);
        if (record >= 0 && !seen.contains(record)) {
            seen << record;
            records << m_isbnTables->IsbnRecordText(record);
        }
    }
    return records;
}

void NamesController::NameFromIsbn() {
    if (!m_newBook)
        return;
    // The database that is still loading is waited for; the button then acts on what
    // was loaded, or on nothing when the load failed or was cancelled.
    WaitForIsbnLoad(m_messageParent);
    // The books of the ISBNs found in the shown document, picked from when there are
    // several (the best-name window's own suggestions are put back afterwards);
    // without any, the ISBN on the clipboard.
    QString found;
    const QStringList records = foundIsbnRecords();
    if (records.size() > 1) {
        const std::optional<BestNameResult> answer =
            m_bestName ? m_bestName->Ask(BestNameRequest{records, m_view.CurrentDocument().openPath}) : std::nullopt;
        if (!answer)
            return;
        found = answer->entry;
    } else if (records.size() == 1) {
        found = records.first();
    } else {
        found = m_isbnTables ? m_isbnTables->IsbnLookup(ClipboardText()) : QString();
    }
    const QString name = CleanBookName(found);
    m_newBook->SetName(name);
    if (name == kBlankName) {
        m_newBook->ClearName();
        Desktop::Beep();
        return;
    }
    // Filing moves the document: it runs alone, like every other way into it.
    Q_EMIT fileDocument();
}

// The button's hint lists the ISBNs found, each with the book the database has for
// it; while the database loads it says so.
QVector<FoundIsbn> NamesController::documentIsbns() const {
    if (!m_finder || m_finder->Path().isEmpty())
        return {};
    FoundIsbns found(m_finder->Done() ? m_finder->Findings().isbns : QVector<FoundIsbn>{});
    if (m_ocr)
        if (const std::optional<QVector<FoundIsbn>> recognised = m_ocr->Known(m_finder->Path()))
            for (const FoundIsbn &isbn : *recognised)
                found.Add(isbn);
    return found.List();
}

void NamesController::showFoundIsbns() {
    const QVector<FoundIsbn> isbns = documentIsbns();
    QString hint = tr("Поиск в базе ISBN названия книги");
    if (!isbns.isEmpty()) {
        hint += QLatin1Char('\n') + tr("ISBN в документе:");
        for (const FoundIsbn &isbn : isbns) {
            hint += QStringLiteral("\n") + isbn.written + QStringLiteral(" (") + WhereFound(isbn.where) + QLatin1Char(')');
            const qsizetype record = m_isbnTables ? LookupFoundIsbn(*m_isbnTables, isbn.isbn13) : -1;
            if (record >= 0)
                hint += QStringLiteral(": ") + m_isbnTables->IsbnRecordText(record);
        }
        if (m_isbnWork && m_isbnWork->Loading())
            hint += QLatin1Char('\n') + tr("База ISBN загружается...");
    }
    m_view.ShowIsbnButton(hint, !isbns.isEmpty());
}

// ---- name suggestions ----

void NamesController::SetRecognition(bool on) {
    m_ocrOn = on;
    if (m_ocr)
        m_ocr->SetEnabled(on);
}

void NamesController::LoadNameSuggestions(const QString &fullPath, const QStringList &following) {
    if (!m_bestName)
        return;
    // What the document says of itself is read in the background, once its first pages
    // are on screen; until then the ISBN button tells of nothing found.
    if (!m_finder) {
        m_finder = new DocumentFinder(m_viewer, this);
        connect(m_finder, &DocumentFinder::found, this, [this] { findingsArrived(); });
        if (m_newBook)
            m_newBook->DocumentIsbnName = [this] {
                WaitForIsbnLoad(m_newBook);
                return foundIsbnRecords().value(0);
            };
        m_ocr = new OcrAhead(this);
        m_ocr->SetEnabled(m_ocrOn);
        connect(m_ocr, &OcrAhead::recognised, this, [this](const QString &path) {
            if (m_finder->Path() == path)
                showFoundIsbns();
        });
        connect(m_ocr, &OcrAhead::unavailable, this, [this] {
            if (m_viewer)
                m_viewer->ShowNote(tr("Распознавание сканов выключено: нет данных Tesseract для русского и английского."));
        });
    }
    m_following = following.mid(0, OcrAhead::kAhead);
    m_finder->Find(fullPath);
    showFoundIsbns();
    const SideSuggestions side = ReadSideSuggestions(fullPath);
    m_sideNames = side.names;
    if (!side.anyFile) {
        m_view.EnableUseName(false);
        m_bestName->ClearSuggestions();
        return;
    }
    // A file that cannot be read leaves no suggestions of an earlier document behind.
    m_bestName->SetSuggestions(fullPath, side.names);
    m_view.EnableUseName(!side.names.isEmpty());
    for (const SideSuggestions::Failure &failure : side.unreadable)
        Desktop::ShowError(MessageTexts::CannotOpenFile(failure.file, failure.error), m_messageParent);
    if (side.unreadable.isEmpty() && !side.names.isEmpty())
        Desktop::Beep();
}

void NamesController::findingsArrived() {
    // The suggestions are the side files' alone (those packed beside the document in
    // its archive after those beside it on disk); the document's own title and author
    // are among the name proposals.
    showFoundIsbns();
    const QStringList packed = m_finder->Findings().packedNames;
    if (m_bestName && !packed.isEmpty()) {
        m_bestName->SetSuggestions(m_finder->Path(), m_sideNames + packed);
        m_view.EnableUseName(true);
        if (m_sideNames.isEmpty())
            Desktop::Beep();
    }
    // Scans are recognised once the shown document's text has been read, so that
    // its first pages are long painted: it first, then the next ones.
    if (m_ocr && m_finder->Path() == m_view.CurrentDocument().openPath)
        m_ocr->Look(QStringList{m_finder->Path()} + m_following);
}

void NamesController::UseNameSuggestion() {
    if (!m_bestName)
        return;
    if (const std::optional<BestNameResult> answer = m_bestName->AskSuggestion())
        Q_EMIT openNewBookWith(answer->entry);
}

// ---- text intake ----

void NamesController::NewBookFromClipboard() { Q_EMIT openNewBookWith(ClipboardText()); }

void NamesController::NewBookFromDropBox() { Q_EMIT openNewBookWith(m_view.DropBoxText()); }

void NamesController::AddClipboardToDropBox() {
    m_view.SetDropBoxText(m_view.DropBoxText() + QLatin1Char(' ') + CleanBookName(ClipboardText()));
}

void NamesController::DropText(const QString &text) {
    // Dropped text counts up to its first NUL, like the text of a memory block.
    const qsizetype nul = text.indexOf(QChar(0));
    m_view.SetDropBoxText(m_view.DropBoxText() + CleanBookName(nul < 0 ? text : text.left(nul)));
}

bool NamesController::TakeDrop(const QMimeData *data) {
    if (!data) {
        Desktop::ShowError(tr("IDataObject-Pointer is not valid!"), m_messageParent);
        return false;
    }
    // Files dragged from a file manager come with their paths as text as well; they
    // are files, not text, and are ignored like any drop without text.
    bool files = false;
    for (const QUrl &url : data->urls())
        files = files || url.isLocalFile();
    if (!data->hasText() || files)
        return false;
    DropText(data->text());
    return true;
}
