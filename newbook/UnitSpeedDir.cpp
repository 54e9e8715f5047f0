// The quick root-folder window: one list, a choice closes it.
#include "newbook/UnitSpeedDir.h"

#include "newbook/ListKeys.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

TFormSpeedDir::TFormSpeedDir(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSpeedDir"));
    setWindowTitle(QStringLiteral("FormSpeedDir"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    LBDir = new QListWidget(this);
    LBDir->setObjectName(QStringLiteral("LBDir"));
    v->addWidget(LBDir);
    connect(LBDir, &QListWidget::itemClicked, this, [this] { LBDirClick(); });
    // The form sees the keys before its list.
    installEventFilter(this);
    LBDir->installEventFilter(this);
}

void TFormSpeedDir::LBDirClick() {
    const int row = SelectedRow(LBDir);
    if (row < 0)
        return;
    SelIndex = row;
    done(QDialog::Accepted);
}

bool TFormSpeedDir::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && (watched == LBDir || watched == this)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape) {
            done(QDialog::Rejected);
            return true;
        }
        if (watched == LBDir) {
            if (LetListMove(LBDir, ke))
                LBDirClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
