// ISBN tab, name suggestions and text intake handlers of the main window.
#include "app/UnitTomesifter.h"

#include "app/Forms.h"
#include "names/DocumentFinder.h"
#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/UnitBestName.h"
#include "newbook/BookName.h"
#include "newbook/UnitNewBook.h"
#include "platform/MessageTexts.h"
#include "platform/TextFiles.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QToolButton>

namespace {
const QString kBlankName = QStringLiteral("blank_name");
const QString kShIsbnHint = QStringLiteral("Поиск в базе ISBN названия книги");

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

// The window's controls take no drops of their own: a drag over any of them is
// answered by the window, as one drop target for the whole window.
class WindowIntakeFilter : public QObject {
public:
    WindowIntakeFilter(TFormTomesifter *window, std::function<void(QEvent *)> dragToWindow)
        : m_window(window), m_dragToWindow(std::move(dragToWindow)) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override {
        const QEvent::Type type = event->type();
        const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove ||
                          type == QEvent::DragLeave || type == QEvent::Drop;
        if (!drag && type != QEvent::MouseButtonDblClick)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget == m_window || !m_window->isAncestorOf(widget))
            return false;
        if (drag) {
            m_dragToWindow(event);
            return true;
        }
        if (widget == m_window->EditDropText) {
            m_window->EditDropTextDblClick();
            return true;
        }
        return false;
    }

private:
    TFormTomesifter *m_window;
    std::function<void(QEvent *)> m_dragToWindow;
};

// The full path of the current document, or an empty text.
QString DocumentPath(const TFormTomesifter *w) {
    const int row = w->LBFiles->currentRow();
    return row < 0 || row >= w->LBFiles->count() ? QString() : w->EditDir->text() + w->LBFiles->item(row)->text();
}

// The record texts of the ISBNs found in the current document that the database has,
// each record once, in the order the ISBNs were found.
QStringList FoundIsbnRecords(const TFormTomesifter *w) {
    QStringList records;
    const DocumentFinder *finder = w->DocFinder;
    if (!finder || !finder->Done() || !w->IsbnTables || finder->Path() != DocumentPath(w))
        return records;
    QList<qsizetype> seen;
    for (const FoundIsbn &isbn : finder->Findings().isbns) {
        const qsizetype record = LookupFoundIsbn(*w->IsbnTables, isbn.isbn13);
        if (record >= 0 && !seen.contains(record)) {
            seen << record;
            records << w->IsbnTables->IsbnRecordText(record);
        }
    }
    return records;
}

// Offers entries in the best-name window, whose own suggestions are put back afterwards.
bool ChooseInBestNameWindow(const QStringList &entries, const QString &docPath, QString *chosen) {
    const std::optional<BestNameResult> answer = FormBN->Ask(BestNameRequest{entries, docPath});
    if (!answer)
        return false;
    *chosen = answer->entry;
    return true;
}

QString WhereFound(const QString &where) {
    if (where == QLatin1String("side"))
        return QStringLiteral("файл .ISBN");
    if (where == QLatin1String("name"))
        return QStringLiteral("имя файла");
    return QStringLiteral("стр. ") + where;
}

// The strip's ISBN button tells whether the shown document holds ISBNs; its hint
// lists them.
void ShowFoundIsbns(QToolButton *button, const QVector<FoundIsbn> &isbns) {
    QString hint = kShIsbnHint;
    if (!isbns.isEmpty()) {
        hint += QStringLiteral("\nISBN в документе:");
        for (const FoundIsbn &isbn : isbns)
            hint += QStringLiteral("\n") + isbn.written + QStringLiteral(" (") + WhereFound(isbn.where) + QLatin1Char(')');
    }
    button->setToolTip(hint);
    const bool found = !isbns.isEmpty();
    button->setAutoRaise(!found);
    QFont font = button->font();
    font.setBold(found);
    button->setFont(font);
    QPalette palette;  // nothing of its own: the window's colours
    if (found) {
        palette.setColor(QPalette::ButtonText, QColor(0, 110, 40));
        palette.setColor(QPalette::Button, QColor(214, 240, 214));
    }
    button->setPalette(palette);
}
}  // namespace

QObject *TFormTomesifter::CreateTextIntakeFilter(TFormTomesifter *window) {
    return new WindowIntakeFilter(window, [window](QEvent *event) {
        switch (event->type()) {
        case QEvent::DragEnter:
            window->dragEnterEvent(static_cast<QDragEnterEvent *>(event));
            break;
        case QEvent::DragMove:
            window->dragMoveEvent(static_cast<QDragMoveEvent *>(event));
            break;
        case QEvent::Drop:
            window->dropEvent(static_cast<QDropEvent *>(event));
            break;
        default:
            event->accept();
            break;
        }
    });
}

// ---- ISBN tab ----

void TFormTomesifter::ButtonGetNBazaISBNClick() {
    const QString text = EditNBazaISBN->text();
    const QString folder = text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
    const QString chosen =
        Ui::PickOpenFile(this, QString(), folder, QStringLiteral("*.txt (*.txt)"));
    if (!chosen.isEmpty())
        EditNBazaISBN->setText(chosen);
}

// The loads and searches of the ISBN database run on worker threads; their progress
// and results come back here.
IsbnController *TFormTomesifter::IsbnWorker() {
    if (IsbnWork || !IsbnTables)
        return IsbnWork;
    IsbnWork = new IsbnController(*IsbnTables, this);
    connect(IsbnWork, &IsbnController::loadProgress, this,
            [this](qsizetype records) { LabelLog->setText(QString::number(records)); });
    connect(IsbnWork, &IsbnController::loadSorting, this, [this] { LabelLog->setText(QStringLiteral("Sort...")); });
    connect(IsbnWork, &IsbnController::loadFinished, this,
            [this](bool loaded, const QString &path, const QString &error) {
                if (loaded)
                    LabelLog->setText(QStringLiteral("Загрузка завершена."));
                else if (!error.isEmpty())
                    Ui::ShowError(MessageTexts::CannotOpenFile(path, error), this);
            });
    // Found texts go into the memo in batches, at each progress step: one line each,
    // an empty record text as an empty line.
    connect(IsbnWork, &IsbnController::searchFound, this, [this](const QStringList &texts, bool first) {
        QTextCursor cursor(MemoPoiskISBN->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText((first ? QString() : QStringLiteral("\n")) + texts.join(QLatin1Char('\n')));
    });
    connect(IsbnWork, &IsbnController::searchProgress, this,
            [this](qsizetype records) { ButtonPoiskIsbn->setText(QString::number(records)); });
    connect(IsbnWork, &IsbnController::searchFinished, this, [this] {
        ButtonPoiskIsbn->setText(QStringLiteral("П&оиск"));
        ButtonPoiskIsbn->setEnabled(true);
    });
    return IsbnWork;
}

void TFormTomesifter::ButtonLoadInMemClick() {
    // A load replaces a load that still runs; it does not start while a search runs.
    if (IsbnController *work = IsbnWorker())
        work->Load(EditNBazaISBN->text());
}

void TFormTomesifter::ButtonPoiskIsbnClick() {
    // No search while a load runs; a newer search replaces an older one.
    IsbnController *work = IsbnWorker();
    if (!work || work->Loading())
        return;
    ButtonPoiskIsbn->setEnabled(false);
    MemoPoiskISBN->clear();
    work->Search(EditPoisk->text());
}

void TFormTomesifter::SpeedButtonShISBNClick() {
    if (!FormNewBook)
        return;
    // The books of the ISBNs found in the shown document, picked from when there are
    // several; without any, the ISBN on the clipboard.
    QString found;
    const QStringList records = FoundIsbnRecords(this);
    if (records.size() > 1) {
        if (!ChooseInBestNameWindow(records, DocumentPath(this), &found))
            return;
    } else if (records.size() == 1) {
        found = records.first();
    } else {
        found = IsbnTables ? IsbnTables->IsbnLookup(ClipboardText()) : QString();
    }
    FormNewBook->SetName(CleanBookName(found));
    if (FormNewBook->Name() == kBlankName) {
        FormNewBook->ClearName();
        Ui::Beep();
        return;
    }
    // Filing moves the document: it runs alone, like every other way into it.
    CommandScope scope(this);
    if (scope.Entered())
        FileIntoBookFolder();
}

// ---- name suggestions ----

void TFormTomesifter::LoadNameSuggestions(const QString &fullPath) {
    if (!FormBN)
        return;
    // What the document says of itself is read in the background, once its first pages
    // are on screen; until then the ISBN button tells of nothing found.
    if (!DocFinder) {
        DocFinder = new DocumentFinder(WBAll, this);
        connect(DocFinder, &DocumentFinder::found, this, [this] { DocumentFindingsArrived(); });
        if (FormNewBook)
            FormNewBook->DocumentIsbnName = [this] { return FoundIsbnRecords(this).value(0); };
    }
    DocFinder->Find(fullPath);
    ShowFoundIsbns(SpeedButtonShISBN, {});
    const QString file = fullPath + QStringLiteral(".NameBook");
    if (!QFileInfo::exists(file)) {
        SpeedButtonYesNB->setEnabled(false);
        FormBN->ClearSuggestions();
        return;
    }
    QStringList lines;
    QString error;
    // A file that cannot be read leaves no suggestions of an earlier document behind.
    const bool read = TextFiles::ReadLines(file, lines, &error);
    FormBN->SetSuggestions(fullPath, lines);
    SpeedButtonYesNB->setEnabled(!lines.isEmpty());
    if (!read)
        Ui::ShowError(MessageTexts::CannotOpenFile(file, error), this);
    else if (!lines.isEmpty())
        Ui::Beep();
}

void TFormTomesifter::DocumentFindingsArrived() {
    const DocumentFindings &findings = DocFinder->Findings();
    ShowFoundIsbns(SpeedButtonShISBN, findings.isbns);
    // The document's own title and author: one more suggestion after the side file's.
    if (findings.suggestion.isEmpty() || !FormBN)
        return;
    FormBN->AddSuggestion(DocFinder->Path(), findings.suggestion);
    SpeedButtonYesNB->setEnabled(true);
}

void TFormTomesifter::SpeedButtonYesNBClick() {
    if (!FormBN)
        return;
    if (const std::optional<BestNameResult> answer = FormBN->AskSuggestion())
        OpenNewBookWith(answer->entry);
}

// ---- text intake ----

void TFormTomesifter::SpeedButtonNewDocAndCopyTextClick() { OpenNewBookWith(ClipboardText()); }

void TFormTomesifter::SpeedButtonAddDropTextClick() { OpenNewBookWith(EditDropText->text()); }

void TFormTomesifter::SpeedButtonAddToEditDropTextClick() {
    EditDropText->setText(EditDropText->text() + QLatin1Char(' ') + CleanBookName(ClipboardText()));
    EditDropText->setToolTip(EditDropText->text());
}

void TFormTomesifter::EditDropTextDblClick() { SpeedButtonAddToEditDropTextClick(); }

void TFormTomesifter::DropText(const QString &text) {
    // Dropped text counts up to its first NUL, like the text of a memory block.
    const qsizetype nul = text.indexOf(QChar(0));
    EditDropText->setText(EditDropText->text() + CleanBookName(nul < 0 ? text : text.left(nul)));
    EditDropText->setToolTip(EditDropText->text());
}

void TFormTomesifter::dragEnterEvent(QDragEnterEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFormTomesifter::dragMoveEvent(QDragMoveEvent *event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TFormTomesifter::dropEvent(QDropEvent *event) {
    const QMimeData *data = event->mimeData();
    if (!data) {
        Ui::ShowError(QStringLiteral("IDataObject-Pointer is not valid!"), this);
        event->ignore();
        return;
    }
    // Files dragged from a file manager come with their paths as text as well; they
    // are files, not text, and are ignored like any drop without text.
    bool files = false;
    for (const QUrl &url : data->urls())
        files = files || url.isLocalFile();
    if (!data->hasText() || files) {
        event->ignore();
        return;
    }
    DropText(data->text());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
