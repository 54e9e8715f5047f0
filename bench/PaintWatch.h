#pragma once
// Notes the first paint of the viewer's page area once the viewer is complete: the
// first page of the document shown is on screen.
#include "viewer/DocumentViewer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QObject>

class PaintWatch : public QObject {
public:
    DocumentViewer *viewer = nullptr;
    bool painted = false;
    // Watches the page area of v.
    void Watch(DocumentViewer *v) {
        viewer = v;
        for (QWidget *w : v->findChildren<QWidget *>(QStringLiteral("Pages")))
            if (auto *area = dynamic_cast<QAbstractScrollArea *>(w))
                area->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && viewer->ReadyState() == 4)
            painted = true;
        return false;
    }
};
