// Remembering the main window's size, position, maximised state and list width.
#include "app/WindowPlacement.h"

#include "app/Settings.h"
#include "app/UnitTomesifter.h"
#include "platform/ProgramFolder.h"
#include "platform/ScreenFit.h"
#include "platform/TextFiles.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>

namespace {

const char *const kLeft = "FormTomesifter.Left";
const char *const kTop = "FormTomesifter.Top";
const char *const kWidth = "FormTomesifter.Width";
const char *const kHeight = "FormTomesifter.Height";
const char *const kMaximized = "FormTomesifter.Maximized";
const char *const kListWidth = "PanelFiles.Width";

// A window is reachable on a screen that shows this much of it (or all of a smaller one).
constexpr int kEnoughWidth = 100, kEnoughHeight = 50;

// The list's width: given once the splitter has its real width (the View tab is laid
// out only when it is first shown), then followed as the user drags the handle.
class ListWidth : public QObject {
public:
    static constexpr const char *kName = "ListWidth";
    ListWidth(QSplitter *splitter, int width) : QObject(splitter), m_splitter(splitter), m_width(width) {
        setObjectName(QLatin1String(kName));
        splitter->installEventFilter(this);
        connect(splitter, &QSplitter::splitterMoved, this, [this] { follow(); });
    }
    int width() const { return m_width; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Show && !m_applied) {
            m_applied = true;
            const int total = m_splitter->width() - m_splitter->handleWidth();
            if (m_width > 0 && total > 0)
                m_splitter->setSizes({qMin(m_width, total), qMax(0, total - m_width)});
        }
        return false;
    }

private:
    void follow() {
        const QList<int> sizes = m_splitter->sizes();
        if (!sizes.isEmpty() && sizes.first() > 0)
            m_width = sizes.first();
    }
    QSplitter *m_splitter;
    int m_width;
    bool m_applied = false;
};

// The offset of the window's inside from its outer corner while it is neither
// maximised nor full screen (a maximised window's frame may differ), so that the
// normal rectangle of a maximised window is written as the outer corner it will get.
class FrameOffset : public QObject {
public:
    static constexpr const char *kName = "FrameOffset";
    explicit FrameOffset(QWidget *window) : QObject(window), m_window(window) {
        setObjectName(QLatin1String(kName));
        window->installEventFilter(this);
    }
    std::optional<QPoint> offset() const { return m_offset; }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowStateChange:
            if (m_window->isVisible() &&
                !(m_window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
                m_offset = m_window->geometry().topLeft() - m_window->pos();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
    std::optional<QPoint> m_offset;
};

template <typename T>
const T *helperOf(const QObject *owner) {
    return dynamic_cast<const T *>(
        owner->findChild<QObject *>(QLatin1String(T::kName), Qt::FindDirectChildrenOnly));
}

// The splitter between the document list and the viewer, by its name in the window.
QSplitter *listSplitter(const TFormTomesifter *window) {
    return window->findChild<QSplitter *>(QStringLiteral("Splitter1"));
}

QList<QRect> availableScreens() {
    QList<QRect> out;
    if (QScreen *primary = QGuiApplication::primaryScreen())
        out << primary->availableGeometry();
    for (QScreen *s : QGuiApplication::screens())
        if (s != QGuiApplication::primaryScreen())
            out << s->availableGeometry();
    return out;
}

}  // namespace

namespace WindowPlacement {

QString FilePath() { return ProgramFolder::Path() + QStringLiteral("window.txt"); }

Placement Read(const QString &path) {
    Placement p;
    QStringList lines;
    if (!TextFiles::ReadLines(path, lines))
        return p;
    auto number = [&lines](const char *key, int &out) {
        const QString v = Settings::ValueOf(lines, QLatin1String(key));
        return !v.isEmpty() && Settings::ToInt(v, out);
    };
    int x = 0, y = 0, w = 0, h = 0, n = 0;
    if (number(kLeft, x) && number(kTop, y) && number(kWidth, w) && number(kHeight, h) && w > 0 && h > 0)
        p.geometry = QRect(x, y, w, h);
    p.maximised = number(kMaximized, n) && n == 1;
    if (number(kListWidth, n) && n > 0)
        p.listWidth = n;
    return p;
}

bool Write(const QString &path, const Placement &p) {
    QStringList lines;
    auto line = [&lines](const char *key, int value) {
        lines << QLatin1String(key) + QLatin1Char('=') + QString::number(value);
    };
    if (p.geometry.isValid()) {
        line(kLeft, p.geometry.x());
        line(kTop, p.geometry.y());
        line(kWidth, p.geometry.width());
        line(kHeight, p.geometry.height());
    }
    line(kMaximized, p.maximised ? 1 : 0);
    if (p.listWidth > 0)
        line(kListWidth, p.listWidth);
    return TextFiles::WriteLinesUtf8(path, lines);
}

Fitted Fit(const QRect &remembered, const QList<QRect> &screens) {
    Fitted f;
    f.size = remembered.size();
    if (screens.isEmpty())
        return f;
    const QSize enough(qMin(kEnoughWidth, remembered.width()), qMin(kEnoughHeight, remembered.height()));
    QRect home = screens.first();
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(remembered);
        if (shown.width() >= enough.width() && shown.height() >= enough.height()) {
            f.position = remembered.topLeft();
            home = screen;
            break;
        }
    }
    f.size = f.size.boundedTo(home.size());
    return f;
}

QSize FirstSize(int tabsWidth, const QRect &screen) {
    const QSize wanted(qMax(1000, tabsWidth), 700);
    return screen.isEmpty() ? wanted : wanted.boundedTo(screen.size());
}

bool Apply(TFormTomesifter *window, const Placement &p) {
    new ListWidth(listSplitter(window), p.listWidth);
    new FrameOffset(window);
    const QList<QRect> screens = availableScreens();
    if (!p.geometry.isValid()) {
        // The tab bar with every tab, plus the frame of the tab control around it.
        const auto *tabControl = window->findChild<QTabWidget *>(QStringLiteral("PageControlAll"));
        const QTabBar *tabs = tabControl->findChild<QTabBar *>();
        const int tabsWidth = tabs ? tabs->sizeHint().width() + 8 : 0;
        window->resize(FirstSize(tabsWidth, screens.isEmpty() ? QRect() : screens.first()));
        ScreenFit::FitOnFirstShow(window);  // wherever the system puts it, frame and all
        return p.maximised;
    }
    const Fitted f = Fit(p.geometry, screens);
    if (f.position)
        window->move(*f.position);  // the outer corner: the title bar comes back where it was
    window->resize(f.size);
    return p.maximised;
}

Placement Capture(const TFormTomesifter *window, const Placement &before) {
    Placement p;
    p.maximised = window->isMaximized();
    // The position is the outer corner (with the window manager's frame), the size the
    // inside, as move() and resize() take them.
    if (window->isMaximized() || window->isFullScreen()) {
        const FrameOffset *frame = helperOf<FrameOffset>(window);
        if (frame && frame->offset())
            p.geometry = window->normalGeometry().translated(-*frame->offset());
        else if (before.maximised)
            p.geometry = before.geometry;  // maximised all along: the normal place is unchanged
        else
            p.geometry = window->normalGeometry();
    } else {
        p.geometry = QRect(window->pos(), window->size());
    }
    if (!p.geometry.isValid())
        p.geometry = before.geometry;
    const ListWidth *list = helperOf<ListWidth>(listSplitter(window));
    p.listWidth = list ? list->width() : before.listWidth;
    if (p.listWidth <= 0)
        p.listWidth = before.listWidth;
    return p;
}

}  // namespace WindowPlacement
