#include "fileops/UnitChangeNameFile.h"

TFormChangeNameFile::TFormChangeNameFile(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Измени имя файла, общая длина (путь к вайлу + имя файла) должна быть меньше 255"));
}
