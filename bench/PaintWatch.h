#pragma once
// Notes the first paint of the viewer's page area once the viewer is complete: the
// first page of the document shown is on screen.
#include "viewer/DocumentViewer.h"

#include <QEvent>
#include <QObject>

class PaintWatch : public QObject {
public:
    DocumentViewer *viewer = nullptr;
    bool painted = false;
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() == QEvent::Paint && viewer->ReadyState() == 4)
            painted = true;
        return false;
    }
};
