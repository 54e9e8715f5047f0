// The go-to dialog: a document number typed or picked on the track bar.
#include "browse/UnitGoToDoc.h"

#include "platform/Desktop.h"
#include "platform/ScreenFit.h"
#include "ui_UnitGoToDoc.h"

#include <QScreen>

TFormGoToDoc::TFormGoToDoc(QWidget *parent) : QDialog(parent), ui(new Ui::FormGoToDoc) {
    ui->setupUi(this);
    connect(ui->ButtonGoTo, &QPushButton::clicked, this, [this] { ButtonGoToClick(); });
    connect(ui->ButtonExit, &QPushButton::clicked, this, [this] { ButtonExitClick(); });
    connect(ui->TrackBarNom, &QSlider::valueChanged, this, [this] { TrackBarNomChange(); });
}

TFormGoToDoc::~TFormGoToDoc() = default;

std::optional<GoToResult> TFormGoToDoc::Ask(const GoToRequest &request) {
    ui->LabelAllDoc->setText(QString::number(request.count));
    ResultOk = 0;
    if (request.count > 0)
        ui->TrackBarNom->setRange(1, request.count);
    ui->TrackBarNom->setValue(request.current + 1);  // brought into the range by the track bar
    ui->EditNom->setText(QString::number(request.current + 1));
    // Selected, so that a typed number replaces it.
    ui->EditNom->selectAll();
    ui->EditNom->setFocus();
    // At the top-left corner of the screen of the window it is opened from.
    if (const QScreen *screen = ScreenFit::ScreenFor(this))
        move(screen->availableGeometry().topLeft());
    exec();
    if (ResultOk != 1)
        return std::nullopt;
    return GoToResult{ui->EditNom->text()};
}

void TFormGoToDoc::TrackBarNomChange() {
    ui->EditNom->setText(QString::number(ui->TrackBarNom->value()));
}

void TFormGoToDoc::ButtonGoToClick() {
    const QString number = ui->EditNom->text().trimmed();
    for (QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            Desktop::ShowMessage(tr("Номер документа должен состоять из цифр!"), this);
            return;
        }
    }
    ui->EditNom->setText(number);
    ResultOk = 1;
    accept();
}

void TFormGoToDoc::ButtonExitClick() {
    ResultOk = 0;
    reject();
}
