// The scrolled page area: layout, zoom, the pages it asks for and paints.
#include "viewer/PageView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {
// Lays pages out in one column, scrolls and zooms them, and paints images that someone else
// renders. relayout turns page sizes and zoom into tops and heights; updateNeeds then compares the
// visible pages with the cache and asks for missing ones through onNeed, and AddImage brings the
// results back. Zoom is relative to the viewport's width, so a resize needs a new layout as well.
// Changes of layout must come before updateNeeds, which reads the positions.
constexpr int kMargin = 8;  // around and between pages
constexpr double kMinZoom = 0.2, kMaxZoom = 6.0;
}

PageView::PageView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);  // a steady width to fit pages to
    // A neutral grey between and beside the pages, on light and dark palettes alike, so
    // that white pages keep their edges. The viewport fills with its background role.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Window);
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    viewport()->setPalette(pal);
    verticalScrollBar()->setSingleStep(40);
    horizontalScrollBar()->setSingleStep(40);
    // Reading ahead waits until the view has had its pages for 300 ms. Once on, it stays on until
    // SetPages starts a new document.
    m_readAheadDelay.setSingleShot(true);
    m_readAheadDelay.setInterval(300);
    connect(&m_readAheadDelay, &QTimer::timeout, this, [this] {
        m_readAhead = true;
        updateNeeds();
    });
}

void PageView::SetPages(const QList<QSizeF> &sizes) {
    m_sizes = sizes;
    m_cache.clear();
    // Values that no real state matches, so that updateNeeds below reports the needs and the
    // current page anew even if they equal the previous document's.
    m_lastNeed.clear();
    m_lastWidth = -1;
    m_lastCurrent = -1;
    m_readAhead = false;
    m_readAheadDelay.stop();
    applyFit();
    relayout();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    // Called directly, because a scroll bar already at 0 sends no change and scrollContentsBy
    // would not run.
    updateNeeds();
    viewport()->update();
}

void PageView::Clear() { SetPages({}); }

void PageView::UpdateSizes(const QList<QSizeF> &sizes) {
    // Only corrects sizes of pages already laid out; a different number of pages is a matter for
    // AddPages or SetPages.
    if (sizes.size() != m_sizes.size() || sizes == m_sizes)
        return;
    const int y = verticalScrollBar()->value();
    const int page = m_sizes.isEmpty() ? 0 : pageAt(y);
    // The place is kept as a share of the page: 250 pixels into a page 500 high is 0.5, which
    // becomes 300 if the page grows to 600.
    const double within = m_sizes.isEmpty() ? 0 : double(y - m_top[page]) / m_height[page];
    m_sizes = sizes;
    applyFit();
    relayout();
    if (!m_sizes.isEmpty())
        verticalScrollBar()->setValue(m_top[page] + qRound(within * m_height[page]));
    updateNeeds();
    viewport()->update();
}

void PageView::AddPages(int count, const QSizeF &size) {
    if (count <= m_sizes.size())
        return;
    const int y = verticalScrollBar()->value();
    while (m_sizes.size() < count)
        m_sizes << size;
    relayout();  // the pages before keep their places
    verticalScrollBar()->setValue(y);
    updateNeeds();
    viewport()->update();
}

void PageView::GoToEnd() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    updateNeeds();
}

// Zoom 1.0 fills the viewport between its margins: a viewport of 816 gives 800, and zoom 1.5 gives
// 1200.
int PageView::pageWidth() const {
    const int avail = qMax(50, viewport()->width() - 2 * kMargin);
    return qMax(20, int(avail * m_zoom));
}

// In device pixels, unlike the layout: 800 on a screen of ratio 2 asks for images 1600 wide.
// Cached images are matched against this width.
int PageView::RenderWidth() const { return qRound(pageWidth() * devicePixelRatioF()); }

// Positions are in pixels from the top of the column. Two pages of 595 x 842 at width 800 are 1132
// high, with tops at 8 and 8 + 1132 + 8 = 1148, and the total is 2288.
void PageView::relayout() {
    const int w = pageWidth();
    m_top.resize(m_sizes.size());
    m_height.resize(m_sizes.size());
    int y = kMargin;
    for (int i = 0; i < m_sizes.size(); ++i) {
        const QSizeF s = m_sizes[i];
        const double ratio = (s.width() > 0 && s.height() > 0) ? s.height() / s.width() : 1.4142;
        m_top[i] = y;
        m_height[i] = qMax(1, qRound(w * ratio));
        y += m_height[i] + kMargin;
    }
    m_total = m_sizes.isEmpty() ? 0 : y;
    QScrollBar *v = verticalScrollBar();
    // The tops and heights must be complete by now: a smaller range can move the scroll value,
    // which re-enters through scrollContentsBy and updateNeeds.
    v->setRange(0, qMax(0, m_total - viewport()->height()));
    v->setPageStep(qMax(1, viewport()->height() - 40));
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, qMax(0, w + 2 * kMargin - viewport()->width()));
    h->setPageStep(qMax(1, viewport()->width()));
    if (onZoom)
        onZoom();
}

void PageView::applyFit() {
    if (m_fit == Fit::Free || m_fit == Fit::Width) {
        if (m_fit == Fit::Width)
            m_zoom = 1.0;
        return;
    }
    // Before a current page is known, m_lastCurrent is -1 and the first page sets the fit.
    const int page = qBound(0, m_lastCurrent, int(m_sizes.size()) - 1);
    const QSizeF s = m_sizes.isEmpty() ? QSizeF(595, 842) : m_sizes[page];
    if (s.width() <= 0 || s.height() <= 0)
        return;
    const double avail = qMax(50, viewport()->width() - 2 * kMargin);
    double width = 0;
    // The tighter side decides: a 600 x 800 page in a viewport of 816 x 616 gets min(800, 600 *
    // 600 / 800) = 450, so zoom 0.5625. The other fit shows the page at its real size, 72 points
    // to a logical inch.
    if (m_fit == Fit::Page)
        width = qMin(avail, (viewport()->height() - 2 * kMargin) * s.width() / s.height());
    else
        width = s.width() * logicalDpiX() / 72.0;
    m_zoom = qBound(kMinZoom, width / avail, kMaxZoom);
}

void PageView::SetFit(Fit fit) {
    m_fit = fit;
    const double before = m_zoom;
    applyFit();
    if (!qFuzzyCompare(before, m_zoom))
        rescale();
    else if (onZoom)
        onZoom();
}

// 1.0 means real size: a page of 595 points is 793.3 pixels at 96 dpi, so shown 1190 wide it gives
// 1.5. The result is 0 when there is no usable width.
double PageView::Scale() const {
    const int page = qBound(0, m_lastCurrent, int(m_sizes.size()) - 1);
    const double points = m_sizes.isEmpty() ? 0 : m_sizes[page].width();
    return points > 0 ? pageWidth() / (points * logicalDpiX() / 72.0) : 0;
}

void PageView::GoToPage(int page, double y) {
    if (page < 0 || page >= m_sizes.size())
        return;
    const double perPoint = m_sizes[page].width() > 0 ? pageWidth() / m_sizes[page].width() : 0;
    // y is in points from the page's top: at 2 pixels a point, 100 moves 200 pixels down. Half a
    // margin is left showing above the page.
    verticalScrollBar()->setValue(m_top[page] - kMargin / 2 + qRound(qMax(0.0, y) * perPoint));
    updateNeeds();
}

int PageView::pageAt(int y) const {
    // The last page whose top is at or above y.
    auto it = std::upper_bound(m_top.begin(), m_top.end(), y);
    // With tops 8 and 1148, y = 1147 gives page 0, gap included, and 1148 gives page 1. A y above
    // the first top is held to page 0.
    return qBound(0, int(it - m_top.begin()) - 1, int(m_top.size()) - 1);
}

// Empty while the widget is hidden, so no pages are asked for until showEvent.
QList<int> PageView::VisiblePages() const {
    QList<int> pages;
    if (m_sizes.isEmpty() || !isVisible())
        return pages;
    const int top = verticalScrollBar()->value();
    const int bottom = top + viewport()->height();
    // pageAt may give a page of which only the gap below it is in view; the test of its bottom
    // edge leaves that one out.
    for (int i = pageAt(top); i < m_sizes.size() && m_top[i] < bottom; ++i)
        if (m_top[i] + m_height[i] > top)
            pages << i;
    return pages;
}

bool PageView::VisiblePagesReady() const {
    const int width = RenderWidth();
    for (int page : VisiblePages()) {
        auto it = m_cache.constFind(page);
        if (it == m_cache.constEnd() || it->width != width)
            return false;
    }
    return true;
}

// Runs after anything that moves or resizes the view. It reports only differences from the last
// call, so scrolling within the same pages does not repeat a request.
void PageView::updateNeeds() {
    const QList<int> visible = VisiblePages();
    const int width = RenderWidth();
    QList<int> need;
    auto wanted = [&](int page) {
        auto it = m_cache.constFind(page);
        // A page that failed is cached as a null image under the current width, so it is not asked
        // for again until the width changes.
        return it == m_cache.constEnd() || it->width != width;
    };
    for (int page : visible)
        if (wanted(page))
            need << page;
    // The page after the view, so that reading on finds it ready.
    if (!visible.isEmpty() && visible.last() + 1 < m_sizes.size() && wanted(visible.last() + 1)) {
        if (m_readAhead)
            need << visible.last() + 1;
        else if (need.isEmpty() && !m_readAheadDelay.isActive())
            m_readAheadDelay.start();
    }
    // Pages far from the view give their memory back.
    if (!visible.isEmpty() && m_cache.size() > 16) {
        // With pages 10 and 11 visible, pages 6 to 15 stay.
        const int lo = visible.first() - 4, hi = visible.last() + 4;
        for (auto it = m_cache.begin(); it != m_cache.end();)
            it = (it.key() < lo || it.key() > hi) ? m_cache.erase(it) : std::next(it);
    }
    if (need != m_lastNeed || width != m_lastWidth) {
        // Stored before the callback, so that an AddImage made from inside it works on the new
        // list.
        m_lastNeed = need;
        m_lastWidth = width;
        if (onNeed)
            onNeed(width, need);
    }
    const int current = visible.isEmpty() ? (m_sizes.isEmpty() ? -1 : 0)
                                          : pageAt(verticalScrollBar()->value() + viewport()->height() / 3);
    if (current != m_lastCurrent) {
        m_lastCurrent = current;
        if (onCurrentPage)
            onCurrentPage(current, int(m_sizes.size()));
    }
}

void PageView::AddImage(int page, const QImage &image) {
    if (page < 0 || page >= m_sizes.size())
        return;
    Cached c;
    c.image = image;
    // An image made for an earlier zoom keeps its own width: it is painted stretched for now, and
    // the page still counts as needed.
    c.width = image.isNull() ? RenderWidth() : image.width();
    m_cache.insert(page, c);
    // Keeps m_lastNeed to what is still outstanding, so the shorter list does not look like a new
    // request next time.
    m_lastNeed.removeAll(page);
    if (!m_readAhead && !m_readAheadDelay.isActive() && VisiblePagesReady())
        m_readAheadDelay.start();
    if (page < m_top.size()) {
        const int y = m_top[page] - verticalScrollBar()->value();
        viewport()->update(0, y, viewport()->width(), m_height[page]);
    }
}

void PageView::SetZoom(double zoom) {
    zoom = qBound(kMinZoom, zoom, kMaxZoom);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // A zoom chosen by hand ends the fit, or the next resize would undo it.
    m_fit = Fit::Free;
    m_zoom = zoom;
    rescale();
}

void PageView::rescale() {
    // Taken before relayout, which changes the total and may move the scroll value. 1000 of 4000
    // becomes 1500 of 6000.
    const double fraction = m_total > 0 ? double(verticalScrollBar()->value()) / m_total : 0;
    relayout();
    verticalScrollBar()->setValue(qRound(fraction * m_total));
    updateNeeds();
    viewport()->update();
}

QRect PageView::PageRect(int page) const {
    if (page < 0 || page >= m_top.size())
        return QRect();
    const int w = pageWidth();
    // A page that fits with its margins is centred: 800 in a viewport of 1000 starts at 100. A
    // wider one follows the horizontal scroll bar.
    const int x0 = (w + 2 * kMargin <= viewport()->width() ? (viewport()->width() - w) / 2
                                                           : kMargin - horizontalScrollBar()->value());
    return QRect(x0, m_top[page] - verticalScrollBar()->value(), w, m_height[page]);
}

int PageView::PageAt(const QPoint &viewportPos) const {
    return m_sizes.isEmpty() ? -1 : pageAt(viewportPos.y() + verticalScrollBar()->value());
}

// part is in fractions of the page, and the view moves no further than needed. An area from 1500
// to 1600 seen from 800 in a viewport 600 high scrolls to 1000; if the area is taller than the
// view, its top wins.
void PageView::ShowPageArea(int page, const QRectF &part) {
    if (page < 0 || page >= m_top.size())
        return;
    const int top = m_top[page] + int(part.top() * m_height[page]) - kMargin;
    const int bottom = m_top[page] + int(part.bottom() * m_height[page]) + kMargin;
    QScrollBar *v = verticalScrollBar();
    if (top < v->value())
        v->setValue(top);
    else if (bottom > v->value() + viewport()->height())
        v->setValue(qMin(top, bottom - viewport()->height()));
}

void PageView::paintEvent(QPaintEvent *event) {
    QPainter p(viewport());
    const int dy = verticalScrollBar()->value();
    const QRect dirty = event->rect();
    for (int i = pageAt(dy + dirty.top()); i >= 0 && i < m_sizes.size(); ++i) {
        const QRect r = PageRect(i);
        if (r.top() > dirty.bottom())
            break;
        if (!r.intersects(dirty))
            continue;
        p.fillRect(r, Qt::white);
        auto it = m_cache.constFind(i);
        if (it != m_cache.constEnd() && !it->image.isNull()) {
            // Smoothing matters only for an image of another width, which is stretched to the page
            // until the right one arrives.
            p.setRenderHint(QPainter::SmoothPixmapTransform, it->width != RenderWidth());
            p.drawImage(r, it->image);
        }
        // Comes last, so that what the callback draws lies over the page image.
        if (onPaintPage)
            onPaintPage(p, i, r);
    }
}

void PageView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    applyFit();
    // Needed even when applyFit leaves the zoom alone, since the page width follows the viewport.
    rescale();
}

void PageView::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    relayout();
    updateNeeds();
}

void PageView::scrollContentsBy(int, int) {
    // The whole viewport is repainted at its new position instead of shifting the pixels already
    // there.
    viewport()->update();
    updateNeeds();
}

void PageView::wheelEvent(QWheelEvent *event) {
    if (event->modifiers() & Qt::ControlModifier) {
        // One wheel notch is 120, and finer devices send parts of it: 60 is half a step, a factor
        // of about 1.07.
        const double steps = event->angleDelta().y() / 120.0;
        if (steps != 0)
            SetZoom(m_zoom * std::pow(1.15, steps));
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::keyPressEvent(QKeyEvent *event) {
    QScrollBar *v = verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_Home:
        v->setValue(0);
        break;
    case Qt::Key_End:
        // onEnd may take the key over by returning true; otherwise the view goes to the end of the
        // pages it knows.
        if (!onEnd || !onEnd())
            v->setValue(v->maximum());
        break;
    case Qt::Key_Space:
        v->triggerAction(event->modifiers() & Qt::ShiftModifier ? QAbstractSlider::SliderPageStepSub
                                                                 : QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Without Ctrl the key belongs to the base class, and returning here leaves its decision
        // to accept or ignore the event untouched.
        if (!(event->modifiers() & Qt::ControlModifier))
            return QAbstractScrollArea::keyPressEvent(event);
        SetZoom(m_zoom * 1.15);
        break;
    case Qt::Key_Minus:
        if (!(event->modifiers() & Qt::ControlModifier))
            return QAbstractScrollArea::keyPressEvent(event);
        SetZoom(m_zoom / 1.15);
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}
