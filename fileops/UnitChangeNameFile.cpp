// The file-name correction dialog of filing.
#include "fileops/UnitChangeNameFile.h"

#include "fileops/BookFileName.h"
#include "textmatch/NameRules.h"

#include "ui_UnitChangeNameFile.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
void paintCounter(QLabel *label, const QColor &colour) {
    QPalette p = label->palette();
    p.setColor(QPalette::Window, colour);
    label->setPalette(p);
}
}  // namespace

TFormChangeNameFile::TFormChangeNameFile(QWidget *parent)
    : QDialog(parent), ui(new Ui::FormChangeNameFile) {
    ui->setupUi(this);
    paintCounter(ui->LabelCount, QColor(255, 0, 0));
    connect(ui->EditNameFile, &QLineEdit::textChanged, this, [this] { EditNameFileChange(); });
    connect(ui->ButtonNameISBN, &QPushButton::clicked, this, [this] { ButtonNameISBNClick(); });
    connect(ui->ButtonNameFCW, &QPushButton::clicked, this, [this] { ButtonNameFCWClick(); });
    connect(ui->ButtonOk, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(ui->ButtonCancel, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
}

TFormChangeNameFile::~TFormChangeNameFile() = default;

std::optional<NameFileResult> TFormChangeNameFile::Ask(const NameFileRequest &request) {
    ui->LabelPath->setText(request.folder);
    ui->EditNameFile->setText(request.name);
    EditNameFileChange();  // the counter follows a new path too
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return NameFileResult{ui->EditNameFile->text()};
}

void TFormChangeNameFile::EditNameFileChange() {
    const int n = int(ui->LabelPath->text().size() + 1 + ui->EditNameFile->text().size());
    ui->LabelCount->setText(QString::number(n));
    // Red also for a name the file system cannot take, however short the path.
    const QString tooLong = NameTooLongReason(ui->EditNameFile->text(), false);
    paintCounter(ui->LabelCount, n < 255 && tooLong.isNull() ? QColor(0, 128, 0) : QColor(255, 0, 0));
    ui->LabelCount->setToolTip(tooLong);
}

void TFormChangeNameFile::ButtonNameISBNClick() {
    if (const auto name = FileNameFromIsbn(ui->LabelPath->text(), ui->EditNameFile->text()))
        ui->EditNameFile->setText(*name);
}

void TFormChangeNameFile::ButtonNameFCWClick() {
    if (const auto name = FileNameFromFirstLetters(ui->LabelPath->text(), ui->EditNameFile->text()))
        ui->EditNameFile->setText(*name);
}

void TFormChangeNameFile::showEvent(QShowEvent *e) {
    // Centred on the desktop.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(e);
}
