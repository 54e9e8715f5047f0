// The list of the records an ISBN search found.
#include "names/IsbnFoundList.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>

// Rows as wide as the widest painted so far.
class IsbnFoundList::Rows : public QStyledItemDelegate {
public:
    explicit Rows(IsbnFoundList *list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), m_list->m_widest));
        return size;
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        m_list->Painted(QStyledItemDelegate::sizeHint(option, index).width());
    }

private:
    IsbnFoundList *m_list;
};

IsbnFoundList::IsbnFoundList(QWidget *parent) : QListView(parent) {
    setItemDelegate(new Rows(this));
    setUniformItemSizes(true);
    // Laid out a piece at a time between events, however many rows come.
    setLayoutMode(QListView::Batched);
    setBatchSize(5000);
    // Scrolled by pixels: scrolled by rows, the list keeps a table of them, four bytes
    // more a row, and goes through it whole at the end of a layout.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTextElideMode(Qt::ElideNone);
    connect(this, &QAbstractItemView::activated, this, [this](const QModelIndex &index) { Q_EMIT chosen(index.row()); });
}

QString IsbnFoundList::SelectedText() const {
    if (!model() || !selectionModel())
        return QString();
    QList<int> rows;
    for (const QItemSelectionRange &range : selectionModel()->selection())
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows << r;
    std::sort(rows.begin(), rows.end());
    QStringList texts;
    texts.reserve(rows.size());
    for (int r : rows)
        texts << model()->index(r, 0).data().toString();
    return texts.join(QLatin1Char('\n'));
}

void IsbnFoundList::Painted(int width) {
    if (width <= m_widest)
        return;
    m_widest = width;
    // Laid out again after the paint, with the new width.
    QTimer::singleShot(0, this, [this] { scheduleDelayedItemsLayout(); });
}

void IsbnFoundList::keyPressEvent(QKeyEvent *event) {
    if (event == QKeySequence::Copy) {
        if (const QString text = SelectedText(); !text.isEmpty() || selectionModel()->hasSelection())
            QApplication::clipboard()->setText(text);
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}
