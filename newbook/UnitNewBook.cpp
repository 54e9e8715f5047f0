#include "newbook/UnitNewBook.h"

TFormNewBook::TFormNewBook(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Создание новой книги"));
}
