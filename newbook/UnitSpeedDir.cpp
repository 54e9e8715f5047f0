#include "newbook/UnitSpeedDir.h"

TFormSpeedDir::TFormSpeedDir(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("FormSpeedDir"));
}
