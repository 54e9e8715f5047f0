// The go-to dialog: a document number typed or picked on the track bar.
#include "browse/UnitGoToDoc.h"

#include "platform/Ui.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

TFormGoToDoc::TFormGoToDoc(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormGoToDoc"));
    setWindowTitle(QStringLiteral("FormGoToDoc"));
    setModal(true);
    resize(426, 205);

    QFont big(QStringLiteral("Tahoma"));
    big.setPointSize(14);
    auto bigLabel = [&](const QString &text, const char *name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setFont(big);
        return l;
    };
    LabelAll = bigLabel(QStringLiteral("Документов всего:"), "LabelAll");
    LabelAllDoc = bigLabel(QStringLiteral("0"), "LabelAllDoc");
    LabelNom = bigLabel(QStringLiteral("Номер документа:"), "LabelNom");
    EditNom = new QLineEdit(this);
    EditNom->setObjectName(QStringLiteral("EditNom"));
    TrackBarNom = new QSlider(Qt::Horizontal, this);
    TrackBarNom->setObjectName(QStringLiteral("TrackBarNom"));
    TrackBarNom->setMinimum(1);
    TrackBarNom->setMaximum(10);
    ButtonGoTo = new QPushButton(QStringLiteral("Переход к документу "), this);
    ButtonGoTo->setObjectName(QStringLiteral("ButtonGoTo"));
    ButtonGoTo->setDefault(true);
    ButtonExit = new QPushButton(QStringLiteral("Отказ"), this);
    ButtonExit->setObjectName(QStringLiteral("ButtonExit"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(LabelAll, 0, 0);
    grid->addWidget(LabelAllDoc, 0, 1);
    grid->addWidget(LabelNom, 1, 0);
    grid->addWidget(EditNom, 1, 1);
    grid->addWidget(TrackBarNom, 2, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ButtonGoTo);
    buttons->addWidget(ButtonExit);
    grid->addLayout(buttons, 3, 0, 1, 2);

    connect(ButtonGoTo, &QPushButton::clicked, this, [this] { ButtonGoToClick(); });
    connect(ButtonExit, &QPushButton::clicked, this, [this] { ButtonExitClick(); });
    connect(TrackBarNom, &QSlider::valueChanged, this, [this] { TrackBarNomChange(); });
}

void TFormGoToDoc::TrackBarNomChange() {
    EditNom->setText(QString::number(TrackBarNom->value()));
}

void TFormGoToDoc::ButtonGoToClick() {
    const QString number = EditNom->text().trimmed();
    for (QChar c : number) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            Ui::ShowMessage(QStringLiteral("Номер документа должен состоять из цифр!"), this);
            return;
        }
    }
    EditNom->setText(number);
    ResultOk = 1;
    accept();
}

void TFormGoToDoc::ButtonExitClick() {
    ResultOk = 0;
    reject();
}
