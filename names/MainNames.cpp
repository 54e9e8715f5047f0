// ISBN tab, name suggestions and text intake handlers of the main window.
#include "app/UnitTomesifter.h"

#include "app/Forms.h"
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
#include <QScopeGuard>
#include <QTextCursor>
#include <QToolButton>

namespace {
const QString kBlankName = QStringLiteral("blank_name");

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

void TFormTomesifter::ButtonLoadInMemClick() {
    // One pass over the database at a time: a load never starts inside a search or
    // another load, whose events it would otherwise run under.
    if (IsbnBusy || !IsbnTables)
        return;
    IsbnBusy = true;
    const auto done = qScopeGuard([this] { IsbnBusy = false; });
    const QString path = EditNBazaISBN->text();
    QString error;
    const bool loaded = IsbnTables->LoadIsbnDatabase(
        path,
        [this](IsbnDatabase::Stage stage, qsizetype records) {
            if (stage == IsbnDatabase::Stage::Lines)
                LabelLog->setText(QString::number(records));
            else if (stage == IsbnDatabase::Stage::Sorting)
                LabelLog->setText(QStringLiteral("Sort..."));
            QCoreApplication::processEvents();
        },
        &error);
    if (loaded)
        LabelLog->setText(QStringLiteral("Загрузка завершена."));
    else if (!error.isEmpty())
        Ui::ShowError(MessageTexts::CannotOpenFile(path, error), this);
}

void TFormTomesifter::ButtonPoiskIsbnClick() {
    if (IsbnBusy || !IsbnTables)
        return;
    IsbnBusy = true;
    ButtonPoiskIsbn->setEnabled(false);
    const auto done = qScopeGuard([this] {
        ButtonPoiskIsbn->setText(QStringLiteral("П&оиск"));
        ButtonPoiskIsbn->setEnabled(true);
        IsbnBusy = false;
    });
    MemoPoiskISBN->clear();
    // Found texts go into the memo in batches, at each progress step: one line each,
    // an empty record text as an empty line.
    QStringList batch;
    bool first = true;
    auto flush = [&] {
        if (batch.isEmpty())
            return;
        QTextCursor cursor(MemoPoiskISBN->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText((first ? QString() : QStringLiteral("\n")) + batch.join(QLatin1Char('\n')));
        first = false;
        batch.clear();
    };
    IsbnTables->SearchIsbnDatabase(
        EditPoisk->text(), [&](const QString &text) { batch << text; },
        [&](qsizetype records) {
            flush();
            ButtonPoiskIsbn->setText(QString::number(records));
            QCoreApplication::processEvents();
        });
    flush();
}

void TFormTomesifter::SpeedButtonShISBNClick() {
    if (!FormNewBook)
        return;
    const QString found = IsbnTables ? IsbnTables->IsbnLookup(ClipboardText()) : QString();
    FormNewBook->EditPoiskQ->setText(CleanBookName(found));
    if (FormNewBook->EditPoiskQ->text() == kBlankName) {
        FormNewBook->EditPoiskQ->clear();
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
    const QString file = fullPath + QStringLiteral(".NameBook");
    if (!QFileInfo::exists(file)) {
        SpeedButtonYesNB->setEnabled(false);
        FormBN->LBName->clear();
        return;
    }
    FormBN->MemoName->clear();
    FormBN->DocPath = fullPath;
    QStringList lines;
    QString error;
    // A file that cannot be read leaves no suggestions of an earlier document behind.
    const bool read = TextFiles::ReadLines(file, lines, &error);
    FormBN->LBName->clear();
    FormBN->LBName->addItems(lines);
    SpeedButtonYesNB->setEnabled(!lines.isEmpty());
    if (!read)
        Ui::ShowError(MessageTexts::CannotOpenFile(file, error), this);
    else if (!lines.isEmpty())
        Ui::Beep();
}

void TFormTomesifter::SpeedButtonYesNBClick() {
    if (!FormBN)
        return;
    QListWidget *list = FormBN->LBName;
    if (list->count() == 0)
        return;
    if (list->count() == 1)
        FormBN->ChosenIndex = 0;
    else
        FormBN->exec();
    const int chosen = FormBN->ChosenIndex;
    if (chosen < 0 || chosen >= list->count())
        return;
    QString entry = list->item(chosen)->text();
    entry.replace(QStringLiteral("<br>"), QStringLiteral(" "), Qt::CaseSensitive);
    list->item(chosen)->setText(entry);
    OpenNewBookWith(entry);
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
