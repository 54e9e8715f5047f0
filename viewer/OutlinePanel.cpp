// The outline panel: the tree of entries and where they lead.
#include "viewer/OutlinePanel.h"

#include <QHeaderView>

namespace {
constexpr int kPageRole = Qt::UserRole, kYRole = Qt::UserRole + 1;
}

OutlinePanel::OutlinePanel(QWidget *parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("Outline"));
    setColumnCount(2);
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { go(item); });
    // Enter on the entry (or a double click, where the style activates on that).
    connect(this, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) { go(item); });
}

void OutlinePanel::SetOutline(const Outline &outline) {
    clear();
    QList<QTreeWidgetItem *> parents;  // the last entry of each level
    for (const OutlineEntry &e : outline) {
        const int level = qBound(0, e.level, int(parents.size()));
        parents.resize(level);
        auto *item = level == 0 ? new QTreeWidgetItem(this) : new QTreeWidgetItem(parents.last());
        item->setText(0, e.title);
        item->setToolTip(0, e.title);
        if (e.page >= 0)
            item->setText(1, QString::number(e.page + 1));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kPageRole, e.page);
        item->setData(0, kYRole, e.y);
        parents << item;
    }
    // The top entries open, as a book's table of contents reads.
    if (outline.size() <= 200)
        for (int i = 0; i < topLevelItemCount(); ++i)
            topLevelItem(i)->setExpanded(true);
}

void OutlinePanel::SetMessage(const QString &text) {
    clear();
    auto *item = new QTreeWidgetItem(this);
    item->setText(0, text);
    item->setToolTip(0, text);
    item->setData(0, kPageRole, -1);
    item->setFlags(Qt::ItemIsEnabled);
    // The message is no entry: it takes the page column's room too.
    item->setFirstColumnSpanned(true);
}

void OutlinePanel::go(QTreeWidgetItem *item) {
    const int page = item ? item->data(0, kPageRole).toInt() : -1;
    if (page >= 0 && onGo)
        onGo(page, item->data(0, kYRole).toDouble());
}
