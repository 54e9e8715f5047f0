#include "newbook/UnitHelpNewBook.h"

TFormHelpNewBook::TFormHelpNewBook(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Помощь -Help-"));
}
