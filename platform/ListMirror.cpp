// A list widget showing a LineList.
#include "platform/ListMirror.h"

#include "platform/LineList.h"

#include <QListWidget>

// Fills the widget once, then repeats each reset, append and removal the lines signal; the widget
// is the connections' context, so they end with it.
void MirrorLines(QListWidget *list, const LineList &lines) {
    const LineList *source = &lines;
    auto fill = [list, source] {
        list->clear();
        list->addItems(source->Texts());
    };
    fill();
    QObject::connect(source, &LineList::reset, list, fill);
    QObject::connect(source, &LineList::appended, list,
                     [list, source](int row) { list->insertItem(row, source->Text(row)); });
    // takeItem gives up ownership, so the item is deleted here.
    QObject::connect(source, &LineList::removed, list, [list](int row) { delete list->takeItem(row); });
}
