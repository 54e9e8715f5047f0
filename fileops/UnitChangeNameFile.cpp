// The file-name correction dialog of filing.
#include "fileops/UnitChangeNameFile.h"

#include "fileops/BookFileName.h"
#include "newbook/DialogKeys.h"
#include "textmatch/NameRules.h"

#include "platform/ScreenFit.h"
#include "ui_UnitChangeNameFile.h"

#include <QKeyEvent>
#include <QScreen>

namespace {
// The outcome of "Отказаться (Cancel)": the file keeps its name and is filed.
constexpr int kKeepName = 2;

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
    connect(ui->ButtonCancel, &QPushButton::clicked, this, [this] { done(kKeepName); });
}

TFormChangeNameFile::~TFormChangeNameFile() = default;

std::optional<NameFileResult> TFormChangeNameFile::Ask(const NameFileRequest &request) {
    ui->LabelPath->setText(request.folder);
    ui->EditNameFile->setText(request.name);
    EditNameFileChange();  // the counter follows a new path too
    ui->EditNameFile->setFocus();
    switch (exec()) {
    case QDialog::Accepted:
        return NameFileResult{ui->EditNameFile->text(), false};
    case kKeepName:
        return NameFileResult{request.name, true};
    default:
        return std::nullopt;
    }
}

void TFormChangeNameFile::keyPressEvent(QKeyEvent *event) {
    // The keys the name edit and the buttons leave unhandled; the same in every layout.
    const DialogKey *key = FindDialogKey(ChangeNameKeys::Table(), event->key(), event->modifiers(),
                                         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (!key) {
        QDialog::keyPressEvent(event);
        return;
    }
    switch (key->action) {
    case ChangeNameKeys::Accept:
        ui->ButtonOk->click();
        break;
    case ChangeNameKeys::KeepName:
        ui->ButtonCancel->click();
        break;
    case ChangeNameKeys::StopFiling:
        reject();
        break;
    case ChangeNameKeys::NameFromIsbn:
        ui->ButtonNameISBN->click();
        break;
    case ChangeNameKeys::NameFromFirstLetters:
        ui->ButtonNameFCW->click();
        break;
    }
    event->accept();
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
    // Centred on the screen of the window it is opened from.
    if (const QScreen *screen = ScreenFit::ScreenFor(this)) {
        move(screen->availableGeometry().center() - rect().center());
        ScreenFit::Fit(this, screen);  // the frame too
    }
    QDialog::showEvent(e);
}
