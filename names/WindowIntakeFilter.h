#pragma once
// The application-wide filter that makes a window one drop target (WindowIntakeFilter).
#include <QObject>

#include <functional>

class QEvent;
class QWidget;

// The window's controls take no drops of their own: a drag over any of them is
// answered by the window, as one drop target for the whole window. A double click on
// one of its controls is offered to the window first.
class WindowIntakeFilter : public QObject {
public:
    // drag gets every drag event (enter, move, leave, drop) over a control of window;
    // doubleClick gets the control double-clicked and says whether it took the click.
    WindowIntakeFilter(QWidget *window, std::function<void(QEvent *)> drag,
                     std::function<bool(QWidget *)> doubleClick);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    std::function<void(QEvent *)> m_drag;
    std::function<bool(QWidget *)> m_doubleClick;
};
