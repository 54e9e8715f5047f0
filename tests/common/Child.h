#pragma once
// Finds a window's control by its object name; a missing one ends the test program.
#include <QObject>
#include <QString>
#include <QtGlobal>

template <class T> T *Child(const QObject *window, const char *name) {
    T *child = window->findChild<T *>(QLatin1String(name));
    if (!child)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return child;
}
