// Selected rows and keys of the single-choice lists of the dialogs.
#include "newbook/ListKeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

// Reads and sets the one selected row of a list view and lets the view handle keys itself. A
// current row that is not selected counts as none, -1. LetListMove compares SelectedRow before and
// after the key to tell whether the selection moved.
int SelectedRow(const QAbstractItemView *list) {
    const QModelIndex current = list->currentIndex();
    return current.isValid() && list->selectionModel()->isSelected(current) ? current.row() : -1;
}

void SetCurrentRow(QAbstractItemView *list, int row) {
    QAbstractItemModel *model = list->model();
    const QModelIndex index = model ? model->index(row, 0, list->rootIndex()) : QModelIndex();
    list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
}

int RowCount(const QAbstractItemView *list) {
    return list->model() ? list->model()->rowCount(list->rootIndex()) : 0;
}

bool LetListMove(QAbstractItemView *list, QKeyEvent *event) {
    const int before = SelectedRow(list);
    const int count = RowCount(list);
    // With nothing selected, a movement key selects an end row instead of stepping on from an
    // unselected current one.
    if (before < 0 && count > 0) {
        switch (event->key()) {
        case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_Home: case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            SetCurrentRow(list, 0);
            return true;
        case Qt::Key_End:
            SetCurrentRow(list, count - 1);
            return true;
        default:
            break;
        }
    }
    // event() is protected in the view but public in QObject; the virtual call still reaches the
    // view's own.
    static_cast<QObject *>(list)->event(event);
    const int after = SelectedRow(list);
    return after >= 0 && after != before;
}
