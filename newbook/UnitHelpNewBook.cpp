// The help window of the New-book dialog: its lines and layout.
#include "newbook/UnitHelpNewBook.h"

#include "newbook/DialogKeys.h"
#include "ui_UnitHelpNewBook.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>

namespace {
// The lines of the help, each translated on its own; an empty line stays empty.
const char *const kHelpLines[] = {
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Выберети корневую папку."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Напечатайте название книги."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Enter- создать книгу."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Esc- выход."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Shift+Enter- создать книгу  и вызать диалог смены имени файла"),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " F9 - вставить текст  из буфера с удалением"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "(перевода строки) в поле ввода названия книги."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Shift-F9 -добавить текст  из буфера к значению поля "),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "ввода \"названия книги\"."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " F8 - перенести фокус ввода в поле ввода названия книги."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "Двойной щелчек в поле названий книг- перенос уже "),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "существующего названия книги в поле ввода названия книги."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " F1 до F7 быстрый выбор корневых папок библиотеки куда будет"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "помещена новая книга."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Кнопка \"поиск\"- поиск среди названий книг."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Строка поиска должна  состоять из фрагментов слов."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Каждый фрагмент имеет префикс:"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "  \"+\" -исходная строка str должна  обязательно содержать этот фрагмент"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "  \"-\" -исходная строка str НЕ должна  содержать этот фрагмент"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "  \"~\" или \"/\" исходная строка str может  содержать этот фрагмент"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "  строка поиска пример:   +процессор -кухонны ~интел ~амд"),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " Кнопка \"не четкий поиск\"- Не четкий поиск среди названий книг."),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "Это значит, что будут найдены названия книг отличающиеся от"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "заданного на наименьшую \"величину\"."),
    "",
    QT_TRANSLATE_NOOP("TFormHelpNewBook", " F11 - вставить в поле ввода названия книги запись базы ISBN"),
    QT_TRANSLATE_NOOP("TFormHelpNewBook", "для первого ISBN, найденного в тексте или имени документа."),
    "",
};
}  // namespace

// Joins the fixed lines with lines made from the key tables, so a change in a table shows up in
// the help without an edit here. QT_TRANSLATE_NOOP only marks the fixed lines for extraction; the
// lookup happens here, and it finds a translation only while the context written in the array is
// the one that tr() uses.
QStringList TFormHelpNewBook::HelpLines() {
    QStringList lines;
    // Empty lines bypass tr(), as there is nothing to look up for them.
    for (const char *line : kHelpLines)
        lines << (*line ? tr(line) : QString());
    // Every other button and list, and the two windows filing may show, by keys that
    // act in any keyboard layout.
    lines << tr(" Клавиши, которые действуют в любой раскладке клавиатуры:")
          << DialogKeyHelpLines(NewBookKeys::Table()) << QString()
          << tr(" Окно выбора наилучшего имени:") << DialogKeyHelpLines(BestNameKeys::Table()) << QString()
          << tr(" Окно смены имени файла:") << DialogKeyHelpLines(ChangeNameKeys::Table()) << QString();
    return lines;
}

TFormHelpNewBook::TFormHelpNewBook(QWidget *parent) : QDialog(parent), ui(new Ui::FormHelpNewBook) {
    ui->setupUi(this);
    // Only a close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Set as plain text, so quotes and other signs in the lines are never read as markup.
    ui->MemoHelp->setPlainText(HelpLines().join(QLatin1Char('\n')));
    connect(ui->ButtonExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TFormHelpNewBook::~TFormHelpNewBook() = default;

// Measures when the window is shown, after the base class has handled the event, rather than in
// the constructor. It may run several times for one window, which does no harm: once the text
// fits, nothing is changed.
void TFormHelpNewBook::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    // As wide as its longest line (the text may have been edited), within the screen.
    QPlainTextEdit *memo = ui->MemoHelp;
    int widest = 0;
    for (const QString &line : memo->toPlainText().split(QLatin1Char('\n')))
        widest = qMax(widest, memo->fontMetrics().horizontalAdvance(line));
    // The document margin counts on both sides. A widest line of 600 with a margin of 4 and a
    // cursor 1 wide needs 600 + 8 + 1 + 2 = 611.
    int needed = widest + 2 * int(memo->document()->documentMargin()) + memo->cursorWidth() + 2;
    // The viewport's width already leaves out a visible scroll bar. A hidden one may still appear
    // and take its share, so its room is added only in that case.
    if (!memo->verticalScrollBar()->isVisible())
        needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
    // What the viewport lacks is added to the whole dialog: needing 628 with a viewport of 500
    // widens a dialog of 640 to 768. The window is not narrowed when there is room to spare.
    const int more = needed - memo->viewport()->width();
    if (more <= 0)
        return;
    int w = width() + more;
    // Falls back to the primary screen when the widget has none; if that is null too, the width
    // stays without a limit.
    if (const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        w = qMin(w, screen->availableGeometry().width());
    resize(w, height());
}
