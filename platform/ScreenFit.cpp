// Windows fitted to their screen as they are shown.
#include "platform/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace {

// The frame the system draws around a window; before a window is first mapped, the
// frame of the window it comes from stands in.
QMargins frameOf(const QWidget *window) {
    if (const QWindow *w = window->windowHandle()) {
        const QMargins m = w->frameMargins();
        if (!m.isNull())
            return m;
    }
    if (const QWidget *active = QApplication::activeWindow(); active && active != window)
        if (const QWindow *w = active->windowHandle())
            return w->frameMargins();
    return {};
}

// Stacks the window's narrow-screen rows, in their order, until it is no wider than width.
void stackRows(QWidget *window, int width) {
    QLayout *top = window->layout();
    const QStringList names = window->property("stackWhenNarrow").toStringList();
    if (!top || names.isEmpty())
        return;
    QList<QBoxLayout *> rows;
    for (const QString &name : names)
        if (auto *row = window->findChild<QBoxLayout *>(name))
            rows << row;
    // The top layout forgets what it knew of the rows' sizes (a grid keeps its heights
    // for a width otherwise).
    const auto turn = [top](QBoxLayout *row, QBoxLayout::Direction direction) {
        if (row->direction() == direction)
            return;
        row->setDirection(direction);
        top->invalidate();
        top->activate();
    };
    for (QBoxLayout *row : rows)
        turn(row, QBoxLayout::LeftToRight);
    for (QBoxLayout *row : rows) {
        if (window->minimumSizeHint().width() <= width)
            break;
        turn(row, QBoxLayout::TopToBottom);
    }
}

// Fits dialogs at every showing, or one window at its first.
class Fitter : public QObject {
public:
    explicit Fitter(QObject *parent, QWidget *once = nullptr) : QObject(parent), m_once(once) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (m_once) {
            if (w == m_once) {
                ScreenFit::Fit(w, ScreenFit::ScreenFor(w));
                deleteLater();
            }
        } else if (w->isWindow() && (w->windowType() == Qt::Dialog || w->windowType() == Qt::Sheet)) {
            ScreenFit::Fit(w, ScreenFit::ScreenFor(w));
        }
        return false;
    }

private:
    QWidget *const m_once;
};

}  // namespace

namespace ScreenFit {

QScreen *ScreenFor(const QWidget *window) {
    if (const QWidget *parent = window->parentWidget())
        return parent->window()->screen();
    if (const QWidget *active = QApplication::activeWindow(); active && active != window)
        return active->screen();
    const QRect g = window->frameGeometry();
    if (QScreen *s = QGuiApplication::screenAt(g.center()))
        return s;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

void Fit(QWidget *window, const QScreen *screen) {
    if (!screen || (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
    const QMargins frame = frameOf(window);
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    stackRows(window, room.width());
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    // A text that wraps takes more lines in a narrower window.
    if (const QLayout *top = window->layout(); top && top->hasHeightForWidth())
        size.setHeight(qMax(size.height(), qMin(room.height(), top->totalMinimumHeightForWidth(size.width()))));
    if (size != window->size())
        window->resize(size);
    // pos() is the frame's corner.
    QPoint at = window->pos();
    const QSize outer = size.grownBy(frame);
    if (!screen->geometry().contains(QRect(at, outer).center())) {
        const QScreen *from = QGuiApplication::screenAt(QRect(at, outer).center());
        if (!from)
            from = QGuiApplication::primaryScreen();
        at += screen->geometry().topLeft() - from->geometry().topLeft();
    }
    at.setX(qMax(area.left(), qMin(at.x(), area.right() + 1 - outer.width())));
    at.setY(qMax(area.top(), qMin(at.y(), area.bottom() + 1 - outer.height())));
    if (at != window->pos())
        window->move(at);
}

void Install() {
    // One for each application object, gone with it.
    static QPointer<Fitter> fitter;
    if (fitter || !qApp)
        return;
    fitter = new Fitter(qApp);
    qApp->installEventFilter(fitter);
}

void FitOnFirstShow(QWidget *window) { window->installEventFilter(new Fitter(window, window)); }

}  // namespace ScreenFit
