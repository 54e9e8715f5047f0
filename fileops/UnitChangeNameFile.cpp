// The file-name correction dialog of filing.
#include "fileops/UnitChangeNameFile.h"

#include "fileops/BookFileName.h"
#include "textmatch/NameRules.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
void paintCounter(QLabel *label, const QColor &colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}
}  // namespace

TFormChangeNameFile::TFormChangeNameFile(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormChangeNameFile"));
    setWindowTitle(QStringLiteral("Измени имя файла, общая длина (путь к вайлу + имя файла) должна быть меньше 255"));
    auto *grid = new QGridLayout(this);
    LabelP = new QLabel(QStringLiteral("Путь к файлу:"), this);
    LabelP->setObjectName(QStringLiteral("LabelP"));
    LabelPath = new QLabel(this);
    LabelPath->setObjectName(QStringLiteral("LabelPath"));
    LabelNameFile = new QLabel(QStringLiteral("Имя Файла:"), this);
    LabelNameFile->setObjectName(QStringLiteral("LabelNameFile"));
    EditNameFile = new QLineEdit(this);
    EditNameFile->setObjectName(QStringLiteral("EditNameFile"));
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCount->setAutoFillBackground(true);
    LabelCount->setMinimumWidth(40);
    LabelCount->setAlignment(Qt::AlignCenter);
    paintCounter(LabelCount, QColor(255, 0, 0));
    ButtonNameISBN = new QPushButton(QStringLiteral("Именем файла &сделать ISBN"), this);
    ButtonNameISBN->setObjectName(QStringLiteral("ButtonNameISBN"));
    ButtonNameFCW = new QPushButton(QStringLiteral("Именем файла сделать первые &буквы слов"), this);
    ButtonNameFCW->setObjectName(QStringLiteral("ButtonNameFCW"));
    ButtonOk = new QPushButton(QStringLiteral("Пр&инять (OK)"), this);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonCancel = new QPushButton(QStringLiteral("Отк&азаться (Cancel)"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    for (QPushButton *b : {ButtonNameISBN, ButtonNameFCW, ButtonOk, ButtonCancel})
        b->setAutoDefault(false);
    ButtonOk->setDefault(true);  // Enter accepts the name

    grid->addWidget(LabelP, 0, 0);
    grid->addWidget(LabelPath, 0, 1, 1, 2);
    grid->addWidget(LabelNameFile, 1, 0);
    grid->addWidget(EditNameFile, 1, 1);
    grid->addWidget(LabelCount, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(ButtonNameISBN);
    row->addWidget(ButtonNameFCW);
    row->addStretch(1);
    row->addWidget(ButtonOk);
    row->addWidget(ButtonCancel);
    grid->addLayout(row, 2, 0, 1, 3);
    resize(700, 110);

    connect(EditNameFile, &QLineEdit::textChanged, this, [this] { EditNameFileChange(); });
    connect(ButtonNameISBN, &QPushButton::clicked, this, [this] { ButtonNameISBNClick(); });
    connect(ButtonNameFCW, &QPushButton::clicked, this, [this] { ButtonNameFCWClick(); });
    connect(ButtonOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

void TFormChangeNameFile::EditNameFileChange() {
    const int n = int(LabelPath->text().size() + 1 + EditNameFile->text().size());
    LabelCount->setText(QString::number(n));
    // Red also for a name the file system cannot take, however short the path.
    const QString tooLong = NameTooLongReason(EditNameFile->text(), false);
    paintCounter(LabelCount, n < 255 && tooLong.isNull() ? QColor(0, 128, 0) : QColor(255, 0, 0));
    LabelCount->setToolTip(tooLong);
}

void TFormChangeNameFile::ButtonNameISBNClick() {
    if (const auto name = FileNameFromIsbn(LabelPath->text(), EditNameFile->text()))
        EditNameFile->setText(*name);
}

void TFormChangeNameFile::ButtonNameFCWClick() {
    if (const auto name = FileNameFromFirstLetters(LabelPath->text(), EditNameFile->text()))
        EditNameFile->setText(*name);
}

void TFormChangeNameFile::showEvent(QShowEvent *e) {
    // Centred on the desktop.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}
