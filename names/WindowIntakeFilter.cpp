// The application-wide filter that makes a window one drop target.
#include "names/WindowIntakeFilter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// Sends drag events and double clicks meant for a window's inner widgets to two callbacks. It is
// installed on the application object, which must exist by then, so eventFilter sees other
// objects' events too and lets unrelated ones through.
WindowIntakeFilter::WindowIntakeFilter(QWidget *window, std::function<void(QEvent *)> drag,
                                   std::function<bool(QWidget *)> doubleClick)
    : m_window(window), m_drag(std::move(drag)), m_doubleClick(std::move(doubleClick)) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

bool WindowIntakeFilter::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    const bool drag = type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::DragLeave ||
                      type == QEvent::Drop;
    if (!drag && type != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // The window's own events pass, so its normal handlers still receive them.
    if (!widget || widget == m_window || !m_window->isAncestorOf(widget))
        return false;
    if (drag) {
        // Returning true keeps the control from seeing the drag event.
        m_drag(event);
        return true;
    }
    return m_doubleClick(widget);
}
