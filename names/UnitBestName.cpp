// The best-name dialog: a document's name suggestions, one to accept.
#include "names/UnitBestName.h"

#include "platform/Ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

TFormBN::TFormBN(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormBN"));
    setWindowTitle(QStringLiteral("Выбор наилучшего имени"));
    resize(640, 420);

    auto *top = new QVBoxLayout(this);
    GroupBoxTest = new QGroupBox(QStringLiteral(" Выберите  наилучший вариант "), this);
    GroupBoxTest->setObjectName(QStringLiteral("GroupBoxTest"));
    auto *test = new QVBoxLayout(GroupBoxTest);
    LBName = new QListWidget(GroupBoxTest);
    LBName->setObjectName(QStringLiteral("LBName"));
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(13);
    LBName->setFont(listFont);
    LBName->setUniformItemSizes(true);
    test->addWidget(LBName, 1);
    PanelName = new QWidget(GroupBoxTest);
    PanelName->setObjectName(QStringLiteral("PanelName"));
    auto *panel = new QVBoxLayout(PanelName);
    panel->setContentsMargins(0, 0, 0, 0);
    MemoName = new QPlainTextEdit(PanelName);
    MemoName->setObjectName(QStringLiteral("MemoName"));
    MemoName->setReadOnly(true);
    QFont memoFont(QStringLiteral("Tahoma"));
    memoFont.setPixelSize(15);
    memoFont.setBold(true);
    MemoName->setFont(memoFont);
    MemoName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoName->setFixedHeight(90);
    panel->addWidget(MemoName);
    test->addWidget(PanelName);
    top->addWidget(GroupBoxTest, 1);

    GroupBoxButton = new QGroupBox(this);
    GroupBoxButton->setObjectName(QStringLiteral("GroupBoxButton"));
    auto *buttons = new QHBoxLayout(GroupBoxButton);
    ButtonView = new QPushButton(QStringLiteral("Пр&осмотр (View)"), GroupBoxButton);
    ButtonView->setObjectName(QStringLiteral("ButtonView"));
    LabelProzrach = new QLabel(QStringLiteral("Прозрачность окна:"), GroupBoxButton);
    LabelProzrach->setObjectName(QStringLiteral("LabelProzrach"));
    TrackBarProzrach = new QSlider(Qt::Horizontal, GroupBoxButton);
    TrackBarProzrach->setObjectName(QStringLiteral("TrackBarProzrach"));
    TrackBarProzrach->setRange(110, 255);
    TrackBarProzrach->setValue(255);
    TrackBarProzrach->setTickInterval(3);
    TrackBarProzrach->setTickPosition(QSlider::TicksBelow);
    ButtonOk = new QPushButton(QStringLiteral("Прин&ять (Ok)"), GroupBoxButton);
    ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
    ButtonNo = new QPushButton(QStringLiteral("Отказ&аться"), GroupBoxButton);
    ButtonNo->setObjectName(QStringLiteral("ButtonNo"));
    for (QPushButton *b : {ButtonView, ButtonOk, ButtonNo})
        b->setAutoDefault(false);
    buttons->addWidget(ButtonView);
    buttons->addWidget(LabelProzrach);
    buttons->addWidget(TrackBarProzrach, 1);
    buttons->addWidget(ButtonOk);
    buttons->addWidget(ButtonNo);
    top->addWidget(GroupBoxButton);

    connect(LBName, &QListWidget::currentRowChanged, this, [this] { LBNameClick(); });
    connect(LBName, &QListWidget::itemSelectionChanged, this, [this] { LBNameClick(); });
    connect(LBName, &QListWidget::itemDoubleClicked, this, [this] { LBNameDblClick(); });
    LBName->installEventFilter(this);
    connect(ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ButtonNo, &QPushButton::clicked, this, [this] { ButtonNoClick(); });
    connect(ButtonView, &QPushButton::clicked, this, [this] { ButtonViewClick(); });
    connect(TrackBarProzrach, &QSlider::valueChanged, this, [this] { TrackBarProzrachChange(); });
}

void TFormBN::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool TFormBN::eventFilter(QObject *watched, QEvent *event) {
    // A character typed in the list empties the memo before the list moves its
    // selection by type-ahead (which then shows the new entry).
    if (watched == LBName && event->type() == QEvent::KeyPress &&
        !static_cast<QKeyEvent *>(event)->text().isEmpty() &&
        static_cast<QKeyEvent *>(event)->text().at(0).isPrint())
        LBNameKeyPress();
    return QDialog::eventFilter(watched, event);
}

void TFormBN::FormActivate() {
    ChosenIndex = -1;
    setWindowTitle(QStringLiteral("Выбор наилучшего имени для файла: ") + DocPath);
    MemoName->clear();
}

void TFormBN::LBNameClick() {
    if (QListWidgetItem *item = LBName->currentItem(); item && item->isSelected())
        MemoName->setPlainText(item->text());
}

void TFormBN::LBNameDblClick() { ButtonOkClick(); }

void TFormBN::LBNameKeyPress() { MemoName->clear(); }

void TFormBN::ButtonOkClick() {
    QListWidgetItem *item = LBName->currentItem();
    ChosenIndex = item && item->isSelected() ? LBName->currentRow() : -1;
    close();
}

void TFormBN::ButtonNoClick() {
    ChosenIndex = -1;
    close();
}

void TFormBN::ButtonViewClick() { Ui::OpenWithUserApplication(DocPath); }

void TFormBN::TrackBarProzrachChange() { setWindowOpacity(TrackBarProzrach->value() / 255.0); }
