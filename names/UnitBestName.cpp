// The best-name dialog: a document's name suggestions, one to accept.
#include "names/UnitBestName.h"

#include "newbook/DialogKeys.h"
#include "platform/Desktop.h"

#include "ui_UnitBestName.h"

#include <QKeyEvent>

// Lets the user pick one entry from a list and hands its row back through ChosenIndex. The list
// holds either a document's own suggestions or, for the length of one Ask call, the entries of a
// request. Showing the window runs FormActivate, which resets ChosenIndex and selects the first
// row; the OK and No handlers then set it and close, and the caller reads it once exec() returns.
// Buttons, double clicks and dialog keys end in the same handlers, while the memo follows the
// selected entry.
TFormBN::TFormBN(QWidget *parent) : QDialog(parent), ui(new Ui::FormBN) {
    ui->setupUi(this);
    // Pixel-sized fonts, which a Designer form cannot state.
    QFont listFont(QStringLiteral("Tahoma"));
    listFont.setPixelSize(13);
    ui->LBName->setFont(listFont);
    QFont memoFont(QStringLiteral("Tahoma"));
    memoFont.setPixelSize(15);
    memoFont.setBold(true);
    ui->MemoName->setFont(memoFont);

    // The current row and the selection do not change at the same moment. LBNameClick writes only
    // when the current item is also selected, so whichever signal comes last fills the memo.
    connect(ui->LBName, &QListWidget::currentRowChanged, this, [this] { LBNameClick(); });
    connect(ui->LBName, &QListWidget::itemSelectionChanged, this, [this] { LBNameClick(); });
    connect(ui->LBName, &QListWidget::itemDoubleClicked, this, [this] { LBNameDblClick(); });
    ui->LBName->installEventFilter(this);
    connect(ui->ButtonOk, &QPushButton::clicked, this, [this] { ButtonOkClick(); });
    connect(ui->ButtonNo, &QPushButton::clicked, this, [this] { ButtonNoClick(); });
    connect(ui->ButtonView, &QPushButton::clicked, this, [this] { ButtonViewClick(); });
    connect(ui->TrackBarProzrach, &QSlider::valueChanged, this, [this] { TrackBarProzrachChange(); });
}

TFormBN::~TFormBN() = default;

void TFormBN::SetSuggestions(const QString &docPath, const QStringList &lines) {
    ui->MemoName->clear();
    DocPath = docPath;
    ui->LBName->clear();
    ui->LBName->addItems(lines);
}

void TFormBN::ClearSuggestions() { ui->LBName->clear(); }

QStringList TFormBN::Suggestions() const {
    QStringList lines;
    for (int i = 0; i < ui->LBName->count(); ++i)
        lines << ui->LBName->item(i)->text();
    return lines;
}

std::optional<BestNameResult> TFormBN::AskSuggestion() {
    QListWidget *list = ui->LBName;
    if (list->count() == 0)
        return std::nullopt;
    // With one entry exec() is skipped, so FormActivate does not run and ChosenIndex has to be set
    // here instead of by a handler.
    if (list->count() == 1)
        ChosenIndex = 0;
    else
        exec();
    const int chosen = ChosenIndex;
    // Refusing or closing the window leaves -1, which this test turns into no result.
    if (chosen < 0 || chosen >= list->count())
        return std::nullopt;
    QString entry = list->item(chosen)->text();
    // "War<br>Peace" becomes "War Peace". The row is rewritten as well, so a later call offers the
    // cleaned text.
    entry.replace(QStringLiteral("<br>"), QStringLiteral(" "), Qt::CaseSensitive);
    list->item(chosen)->setText(entry);
    return BestNameResult{chosen, entry};
}

// The same list widget serves both uses, so the document's entries and path are copied out first
// and put back after exec(). The result is taken from the request, not from the widget, and keeps
// any "<br>" as given.
std::optional<BestNameResult> TFormBN::Ask(const BestNameRequest &request) {
    const QStringList kept = Suggestions();
    const QString keptPath = DocPath;
    ui->LBName->clear();
    ui->LBName->addItems(request.entries);
    DocPath = request.docPath;
    exec();
    const int index = ChosenIndex;
    ui->LBName->clear();
    ui->LBName->addItems(kept);
    DocPath = keptPath;
    ui->MemoName->clear();
    if (index < 0 || index >= request.entries.size())
        return std::nullopt;
    return BestNameResult{index, request.entries[index]};
}

void TFormBN::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool TFormBN::eventFilter(QObject *watched, QEvent *event) {
    // A character typed in the list empties the memo before the list moves its
    // selection by type-ahead (which then shows the new entry); a key with Ctrl or Alt
    // types nothing.
    if (watched == ui->LBName && event->type() == QEvent::KeyPress) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (!ke->text().isEmpty() && ke->text().at(0).isPrint() &&
            !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            LBNameKeyPress();
    }
    // The key is passed on, not consumed, so the list still gets it for its type-ahead.
    return QDialog::eventFilter(watched, event);
}

void TFormBN::keyPressEvent(QKeyEvent *event) {
    // The keys the list and the buttons leave unhandled; the same in every layout.
    int place = 0;
    const DialogKey *key = FindDialogKey(BestNameKeys::Table(), event->key(), event->modifiers(),
                                         Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier, &place);
    if (!key) {
        // Keys outside the table keep QDialog's own handling; a rejection there leaves ChosenIndex
        // at the -1 set on showing.
        QDialog::keyPressEvent(event);
        return;
    }
    switch (key->action) {
    case BestNameKeys::Accept:
        ButtonOkClick();
        break;
    case BestNameKeys::Refuse:
        ButtonNoClick();
        break;
    case BestNameKeys::View:
        ButtonViewClick();
        break;
    case BestNameKeys::AcceptLine:
        // place serves as a zero-based row: with three entries 0 to 2 are accepted, while 3 only
        // beeps and leaves the dialog open.
        if (place >= ui->LBName->count()) {
            Desktop::Beep();
            break;
        }
        ui->LBName->setCurrentRow(place);
        ButtonOkClick();
        break;
    case BestNameKeys::Transparent:
        // Going through the slider keeps the value within its range, and its valueChanged signal
        // then sets the opacity.
        ui->TrackBarProzrach->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case BestNameKeys::Opaque:
        ui->TrackBarProzrach->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    }
    event->accept();
}

void TFormBN::FormActivate() {
    // Reset on showing, so closing the window without OK counts as no choice and an earlier answer
    // cannot come back.
    ChosenIndex = -1;
    setWindowTitle(tr("Выбор наилучшего имени для файла: %1").arg(DocPath));
    ui->MemoName->clear();
    // The first entry is chosen already, so that Enter takes it.
    if (ui->LBName->count() > 0) {
        ui->LBName->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
        // Called directly because setCurrentRow emits nothing when row 0 is already current and
        // selected, and the memo has just been cleared.
        LBNameClick();
    }
    ui->LBName->setFocus();
}

void TFormBN::LBNameClick() {
    if (QListWidgetItem *item = ui->LBName->currentItem(); item && item->isSelected())
        ui->MemoName->setPlainText(item->text());
}

void TFormBN::LBNameDblClick() { ButtonOkClick(); }

void TFormBN::LBNameKeyPress() { ui->MemoName->clear(); }

void TFormBN::ButtonOkClick() {
    QListWidgetItem *item = ui->LBName->currentItem();
    // A row can be current without being selected; that counts as no choice.
    ChosenIndex = item && item->isSelected() ? ui->LBName->currentRow() : -1;
    close();
}

void TFormBN::ButtonNoClick() {
    ChosenIndex = -1;
    close();
}

void TFormBN::ButtonViewClick() { Desktop::OpenWithUserApplication(DocPath); }

// Window opacity runs from 0.0 to 1.0, so a slider value of 255 is fully opaque and 51 gives 0.2.
void TFormBN::TrackBarProzrachChange() { setWindowOpacity(ui->TrackBarProzrach->value() / 255.0); }
