// The help window of the New-book dialog: its lines and layout.
#include "newbook/UnitHelpNewBook.h"

#include "ui_UnitHelpNewBook.h"

QStringList TFormHelpNewBook::HelpLines() {
    return {
        QStringLiteral(" Выберети корневую папку."),
        QStringLiteral(" Напечатайте название книги."),
        QStringLiteral(""),
        QStringLiteral(" Enter- создать книгу."),
        QStringLiteral(" Esc- выход."),
        QStringLiteral(" Shift+Enter- создать книгу  и вызать диалог смены имени файла"),
        QStringLiteral(""),
        QStringLiteral(" F9 - вставить текст  из буфера с удалением"),
        QStringLiteral("(перевода строки) в поле ввода названия книги."),
        QStringLiteral(""),
        QStringLiteral(" Shift-F9 -добавить текст  из буфера к значению поля "),
        QStringLiteral("ввода \"названия книги\"."),
        QStringLiteral(""),
        QStringLiteral(" F8 - перенести фокус ввода в поле ввода названия книги."),
        QStringLiteral("Двойной щелчек в поле названий книг- перенос уже "),
        QStringLiteral("существующего названия книги в поле ввода названия книги."),
        QStringLiteral(""),
        QStringLiteral(" F1 до F7 быстрый выбор корневых папок библиотеки куда будет"),
        QStringLiteral("помещена новая книга."),
        QStringLiteral(""),
        QStringLiteral(" Кнопка \"поиск\"- поиск среди названий книг."),
        QStringLiteral(" Строка поиска должна  состоять из фрагментов слов."),
        QStringLiteral(" Каждый фрагмент имеет префикс:"),
        QStringLiteral("  \"+\" -исходная строка str должна  обязательно содержать этот фрагмент"),
        QStringLiteral("  \"-\" -исходная строка str НЕ должна  содержать этот фрагмент"),
        QStringLiteral("  \"~\" или \"/\" исходная строка str может  содержать этот фрагмент"),
        QStringLiteral("  строка поиска пример:   +процессор -кухонны ~интел ~амд"),
        QStringLiteral(""),
        QStringLiteral(" Кнопка \"не четкий поиск\"- Не четкий поиск среди названий книг."),
        QStringLiteral("Это значит, что будут найдены названия книг отличающиеся от"),
        QStringLiteral("заданного на наименьшую \"величину\"."),
        QStringLiteral(""),
        QStringLiteral(" F11 - вставить в поле ввода названия книги запись базы ISBN"),
        QStringLiteral("для первого ISBN, найденного в тексте или имени документа."),
        QStringLiteral(""),
    };
}

TFormHelpNewBook::TFormHelpNewBook(QWidget *parent) : QDialog(parent), ui(new Ui::FormHelpNewBook) {
    ui->setupUi(this);
    // Only a close box in the title bar.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    ui->MemoHelp->setPlainText(HelpLines().join(QLatin1Char('\n')));
    connect(ui->ButtonExit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
}

TFormHelpNewBook::~TFormHelpNewBook() = default;
