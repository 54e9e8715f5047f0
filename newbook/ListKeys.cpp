#include "newbook/ListKeys.h"

#include <QKeyEvent>
#include <QListWidget>

int SelectedRow(const QListWidget *list) {
    const QListWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? list->currentRow() : -1;
}

bool LetListMove(QListWidget *list, QKeyEvent *event) {
    const int before = SelectedRow(list);
    if (before < 0 && list->count() > 0) {
        switch (event->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            list->setCurrentRow(0);
            return true;
        case Qt::Key_End:
            list->setCurrentRow(list->count() - 1);
            return true;
        default:
            break;
        }
    }
    static_cast<QObject *>(list)->event(event);
    const int after = SelectedRow(list);
    return after >= 0 && after != before;
}
