#include "names/UnitBestName.h"

TFormBN::TFormBN(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Выбор наилучшего имени"));
}
