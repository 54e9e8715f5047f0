#pragma once
// The outline of the document shown, beside its pages.
#include "viewer/DocumentOutline.h"

#include <QTreeWidget>

#include <functional>

// The outline's entries as a tree; a click or Enter on an entry goes to its page.
class OutlinePanel : public QTreeWidget {
    Q_OBJECT
public:
    explicit OutlinePanel(QWidget *parent = nullptr);

    // Called with the page (from 0) and the place on it (points from its top, -1: the top).
    std::function<void(int page, double y)> onGo;

    // The outline, or with none, a line that says why: reading, none, unreadable.
    void SetOutline(const Outline &outline);
    void SetMessage(const QString &text);

private:
    void go(QTreeWidgetItem *item);
};
