// The quick root-folder window: one list, a choice closes it.
#include "newbook/UnitSpeedDir.h"

#include "newbook/ListKeys.h"
#include "ui_UnitSpeedDir.h"

#include <QKeyEvent>

// Offers root folders in a modal list and hands back the row chosen. Ask fills the list and blocks
// in exec(); a click, or a key for which LetListMove returns true, leads to LBDirClick, which
// stores the row in SelIndex and closes the dialog. Ask then judges by SelIndex, not by what
// exec() returns.
TFormSpeedDir::TFormSpeedDir(QWidget *parent) : QDialog(parent), ui(new Ui::FormSpeedDir) {
    ui->setupUi(this);
    connect(ui->LBDir, &QListWidget::itemClicked, this, [this] { LBDirClick(); });
    // The form sees the keys before its list.
    installEventFilter(this);
    ui->LBDir->installEventFilter(this);
}

TFormSpeedDir::~TFormSpeedDir() = default;

std::optional<SpeedDirResult> TFormSpeedDir::Ask(const SpeedDirRequest &request) {
    setGeometry(request.geometry);
    // Cleared on each call, or a row chosen earlier would pass for the answer after Esc.
    SelIndex = -1;
    ui->LBDir->clear();
    ui->LBDir->addItems(request.roots);
    exec();
    if (SelIndex < 0)
        return std::nullopt;
    return SpeedDirResult{SelIndex};
}

void TFormSpeedDir::LBDirClick() {
    const int row = SelectedRow(ui->LBDir);
    if (row < 0)
        return;
    SelIndex = row;
    done(QDialog::Accepted);
}

bool TFormSpeedDir::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && (watched == ui->LBDir || watched == this)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape) {
            done(QDialog::Rejected);
            return true;
        }
        if (watched == ui->LBDir) {
            if (LetListMove(ui->LBDir, ke))
                LBDirClick();
            // Consumed whether or not the row moved, so QListWidget's own key handling stays out.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
