#include "browse/UnitGoToDoc.h"

TFormGoToDoc::TFormGoToDoc(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("FormGoToDoc"));
}
