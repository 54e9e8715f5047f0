// The viewer's text selection: words under the mouse, the text they make, their marks.
#include "viewer/TextSelection.h"

#include "viewer/PageView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>

namespace {
// Word, hit and area boxes are fractions of the page, so they hold at any zoom. With the page at x
// = 100 and 800 pixels wide, a box at 0.25 begins at 100 + 0.25 * 800 = 300.
QRectF onPage(const QRectF &box, const QRect &page) {
    return QRectF(page.x() + box.x() * page.width(), page.y() + box.y() * page.height(),
                  box.width() * page.width(), box.height() * page.height());
}

// Words() returns a reference, so a page not known needs an empty list that outlives the call.
const QList<PageWord> kNoWords;
}  // namespace

TextSelection::TextSelection(PageView *view, QObject *parent) : QObject(parent), m_view(view) {
    m_view->viewport()->installEventFilter(this);
    m_view->viewport()->setCursor(Qt::IBeamCursor);
    m_autoScroll.setInterval(30);
    // A mouse held still beyond the edge sends no moves, so the timer goes on scrolling and
    // extends the drag from the last position.
    connect(&m_autoScroll, &QTimer::timeout, this, [this] {
        const int h = m_view->viewport()->height();
        // How far the mouse is beyond the view, negative above it: in a view 600 high, y = 640
        // gives 40 and y = -20 gives -20. The further out, the faster the scrolling, up to 60 a
        // tick.
        const int by = m_dragPos.y() < 0 ? m_dragPos.y() : m_dragPos.y() > h ? m_dragPos.y() - h : 0;
        if (!m_pressed || by == 0) {
            m_autoScroll.stop();
            return;
        }
        QScrollBar *v = m_view->verticalScrollBar();
        v->setValue(v->value() + qBound(-60, by, 60));
        // The same position now lies over other text, as the view has moved under it.
        dragTo(m_dragPos);
    });
}

// Forgets everything tied to the document's pages, the find's hits included. m_areaRequests is
// left to count on, so that a later area never gets the number of an earlier request.
void TextSelection::Clear() {
    m_pages.clear();
    m_sel.clear();
    m_boxes.clear();
    m_hits.clear();
    m_hitPage = m_hitIndex = -1;
    m_anchor = m_focus = Point();
    m_area = AreaSelection();
    m_pressed = m_dragging = false;
    m_autoScroll.stop();
    m_notePage = -1;
}

// The reference points into m_pages: use it before the next SetWords or Clear, which may remove
// the entry.
const QList<PageWord> &TextSelection::Words(int page) const {
    auto it = m_pages.constFind(page);
    return it == m_pages.constEnd() ? kNoWords : it->words;
}

// A page whose words came as an empty list counts as known, so a page without text is not asked
// for again.
QList<int> TextSelection::Unknown(const QList<int> &pages) const {
    QList<int> out;
    for (int p : pages)
        if (!m_pages.contains(p))
            out << p;
    return out;
}

void TextSelection::SetWords(int page, const QList<PageWord> &words) {
    PageData d;
    d.words = words;
    for (int i = 0; i < words.size(); ++i) {
        if (i == 0 || words[i].line != words[i - 1].line) {
            d.lineStart << i;
            d.lineBox << words[i].box;
        } else {
            d.lineBox.last() |= words[i].box;
        }
    }
    // Pages far from this one give their words back, unless they hold the selection.
    if (m_pages.size() > 24)
        for (auto it = m_pages.begin(); it != m_pages.end();)
            it = (qAbs(it.key() - page) > 12 && !m_sel.contains(it.key())) ? m_pages.erase(it) : std::next(it);
    // Stored before the steps below, because noteTried and recompute both look the page up in
    // m_pages.
    m_pages.insert(page, d);
    if (page == m_notePage) {
        // A press on this page was waiting for its words. Now that the page is known, noteTried
        // gives its answer instead of asking again.
        m_notePage = -1;
        noteTried(page);
    }
    // A drag that began before the words came takes them in.
    if (m_anchor.page >= 0 && (page == m_anchor.page || page == m_focus.page ||
                               (page > qMin(m_anchor.page, m_focus.page) && page < qMax(m_anchor.page, m_focus.page))))
        recompute();
}

// ---- where the mouse is ----

TextSelection::Point TextSelection::pointAt(const QPoint &pos) const {
    // The place is kept as a fraction of the page, not in pixels, so that the anchor stays on its
    // word while the view scrolls or zooms. Off the pages, page is negative and callers must check
    // it.
    Point p;
    p.page = m_view->PageAt(pos);
    if (p.page < 0)
        return p;
    const QRect r = m_view->PageRect(p.page);
    if (r.width() > 0 && r.height() > 0)
        p.at = QPointF(double(pos.x() - r.x()) / r.width(), double(pos.y() - r.y()) / r.height());
    return p;
}

// The word under the point; off the words, the nearest of the line beside it (or the
// nearest line above or below).
int TextSelection::wordNear(const PageData &d, const QPointF &at) const {
    const QList<PageWord> &w = d.words;
    if (w.isEmpty())
        return -1;
    for (int i = 0; i < w.size(); ++i)
        if (w[i].box.contains(at))
            return i;
    int line = -1;
    double best = 0;
    for (int l = 0; l < d.lineBox.size(); ++l) {
        const QRectF &b = d.lineBox[l];
        const double dy = at.y() < b.top() ? b.top() - at.y() : at.y() > b.bottom() ? at.y() - b.bottom() : 0;
        const double dx = at.x() < b.left() ? b.left() - at.x() : at.x() > b.right() ? at.x() - b.right() : 0;
        // Height counts far more than width: a point in a line's band is on that line.
        const double cost = dy * 100 + dx;
        if (line < 0 || cost < best) {
            line = l;
            best = cost;
        }
    }
    // There is at least one word here, so at least one line, and the loop above has set line.
    const int first = d.lineStart[line];
    const int end = line + 1 < d.lineStart.size() ? d.lineStart[line + 1] : int(w.size());
    // Takes the last word that begins at or left of the point: in a gap that is the word before
    // it, and left of the whole line it is the first word.
    int found = first;
    for (int i = first; i < end; ++i)
        if (w[i].box.left() <= at.x())
            found = i;
    return found;
}

// ---- the selection ----

void TextSelection::select(const Point &anchor, const Point &focus, Unit unit) {
    // The two ends may come in either order, since recompute sorts them. They are kept as given,
    // so that the selection can be worked out again when more words arrive.
    m_anchor = anchor;
    m_focus = focus;
    m_unit = unit;
    recompute();
}

// Takes positions in the viewport. If either is off the pages, the selection stays as it was. It
// asks for no words itself; those that come later are taken in by SetWords.
void TextSelection::SelectBetween(const QPoint &a, const QPoint &b) {
    const Point pa = pointAt(a), pb = pointAt(b);
    if (pa.page >= 0 && pb.page >= 0)
        select(pa, pb, Unit::Word);
}

// Drops both the words and the rectangle, but leaves the find's hits marked.
void TextSelection::ClearSelection() {
    m_anchor = m_focus = Point();
    setArea(-1, QRectF());
    recompute();
}

// Only a page known to have no words is selected by rectangle. While its words have not come, a
// drag on it counts as a text selection.
bool TextSelection::drawsArea() const {
    const auto it = m_pages.constFind(m_anchor.page);
    return it != m_pages.constEnd() && it->words.isEmpty();
}

void TextSelection::setArea(int page, const QRectF &box) {
    // Needed when a rectangle goes as well as when one comes. update() only schedules the
    // painting, so it already sees the area set below.
    if (m_area.page >= 0 || page >= 0)
        m_view->viewport()->update();
    const quint64 id = m_area.id;
    // A fresh value drops the old rectangle's text and its waiting state, so text recognised for
    // one rectangle is never copied for another.
    m_area = AreaSelection();
    m_area.page = page;
    m_area.box = box;
    m_area.id = id;
}

// Recognition answers later, when the user may have moved on. If area 3 is waiting when the answer
// for area 2 comes, the numbers differ and the answer is dropped; so is one for an area since
// cleared or redrawn.
void TextSelection::SetAreaText(quint64 id, const QString &text) {
    if (m_area.page < 0 || id != m_area.id || !m_area.waiting)
        return;
    m_area.waiting = false;
    m_area.text = text.trimmed();
    m_view->viewport()->update();
    Q_EMIT note(m_area.text.isEmpty() ? tr("В выделенной области текст не распознан.") : QString());
    publishPrimary();
}

void TextSelection::recompute() {
    // The old marks are kept for repaintPages, which compares them with the new ones.
    const QHash<int, QList<QRectF>> before = m_boxes;
    m_sel.clear();
    m_boxes.clear();
    if (m_anchor.page >= 0 && m_focus.page >= 0) {
        // Each end as (page, word); a page without words, or whose words have not
        // come, adds nothing.
        auto position = [&](const Point &p) {
            // The word 0 for an unknown page only serves to order the two ends; the loop below
            // skips such a page.
            auto it = m_pages.constFind(p.page);
            return qMakePair(p.page, it == m_pages.constEnd() ? 0 : qMax(0, wordNear(*it, p.at)));
        };
        QPair<int, int> from = position(m_anchor), to = position(m_focus);
        // Pairs compare by page, then by word. Dragging back from word 10 of page 3 to word 40 of
        // page 2 gives page 2 from word 40 to its end, then page 3 from word 0 to word 10.
        if (to < from)
            std::swap(from, to);
        for (int page = from.first; page <= to.first; ++page) {
            auto it = m_pages.constFind(page);
            if (it == m_pages.constEnd() || it->words.isEmpty())
                continue;
            const PageData &d = *it;
            int first = page == from.first ? from.second : 0;
            int last = page == to.first ? to.second : int(d.words.size()) - 1;
            if (m_unit == Unit::Line) {
                const int lf = d.words[first].line, ll = d.words[last].line;
                first = d.lineStart[lf];
                last = lf == ll && lf + 1 < d.lineStart.size() ? d.lineStart[lf + 1] - 1
                       : ll + 1 < d.lineStart.size()          ? d.lineStart[ll + 1] - 1
                                                               : int(d.words.size()) - 1;
            }
            m_sel.insert(page, qMakePair(first, last));
            // One box for the run of selected words on each line.
            QList<QRectF> &boxes = m_boxes[page];
            // A new box begins where the line changes, so the gaps between selected words are
            // marked too, but not the space between lines.
            for (int i = first; i <= last; ++i) {
                if (i > first && d.words[i].line == d.words[i - 1].line)
                    boxes.last() |= d.words[i].box;
                else
                    boxes << d.words[i].box;
            }
        }
    }
    repaintPages(before);
}

void TextSelection::repaintPages(const QHash<int, QList<QRectF>> &before) {
    // Only where a mark was or is: a move over a page repaints a few lines of it.
    QRegion dirty;
    auto add = [&](const QHash<int, QList<QRectF>> &marks) {
        for (auto it = marks.constBegin(); it != marks.constEnd(); ++it) {
            // Boxes are placed by where the page is now, and the margin of 2 pixels makes up for
            // rounding at their edges.
            const QRect page = m_view->PageRect(it.key());
            for (const QRectF &b : it.value())
                dirty += onPage(b, page).toAlignedRect().adjusted(-2, -2, 2, 2);
        }
    };
    // The old boxes are repainted as well, or a shrinking selection would leave its marks behind.
    // A page no longer selected has no entry in m_boxes, and the empty list from value() counts as
    // a change.
    for (auto it = before.constBegin(); it != before.constEnd(); ++it)
        if (m_boxes.value(it.key()) != it.value())
            add({{it.key(), it.value()}});
    for (auto it = m_boxes.constBegin(); it != m_boxes.constEnd(); ++it)
        if (before.value(it.key()) != it.value())
            add({{it.key(), it.value()}});
    if (!dirty.isEmpty())
        m_view->viewport()->update(dirty);
}

QString TextSelection::SelectedText() const {
    // A rectangle comes before any words. Until it is recognised its text is empty, and Copy then
    // leaves the clipboard alone.
    if (m_area.page >= 0)
        return m_area.text;
    QList<int> pages = m_sel.keys();
    std::sort(pages.begin(), pages.end());
    QString out;
    for (int page : pages) {
        // value() returns a temporary copy; binding its member to a reference keeps that copy
        // alive for the whole round of the loop.
        const QList<PageWord> &w = m_pages.value(page).words;
        const QPair<int, int> range = m_sel.value(page);
        if (!out.isEmpty())
            out += QLatin1Char('\n');
        for (int i = range.first; i <= range.second && i < w.size(); ++i) {
            if (i > range.first)
                out += w[i].line == w[i - 1].line ? QLatin1Char(' ') : QLatin1Char('\n');
            out += w[i].text;
        }
    }
    return out;
}

void TextSelection::Copy() const {
    const QString text = SelectedText();
    if (text.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    publishPrimary();
}

// Fills the primary selection, the one X11 pastes with the middle button. Where the platform has
// none, nothing happens.
void TextSelection::publishPrimary() const {
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QString text = SelectedText();
    if (clipboard->supportsSelection() && !text.isEmpty())
        clipboard->setText(text, QClipboard::Selection);
}

// currentIndex counts the hits within currentPage, not through the whole document.
void TextSelection::SetHits(const QHash<int, QList<QList<QRectF>>> &hits, int currentPage, int currentIndex) {
    m_hits = hits;
    m_hitPage = currentPage;
    m_hitIndex = currentIndex;
    m_view->viewport()->update();
}

void TextSelection::Paint(QPainter &painter, int page, const QRect &rect) const {
    // Hits are painted first, so the selection lies over them. The colours are translucent, as the
    // page's own text must show through.
    auto hits = m_hits.constFind(page);
    if (hits != m_hits.constEnd()) {
        for (int i = 0; i < hits->size(); ++i) {
            const bool current = page == m_hitPage && i == m_hitIndex;
            for (const QRectF &b : hits->at(i))
                painter.fillRect(onPage(b, rect), current ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 110));
        }
    }
    QColor mark = m_view->palette().color(QPalette::Active, QPalette::Highlight);
    // The area takes the place of word marks on its page, hence the return at the end of this
    // block.
    if (page == m_area.page) {
        // The rectangle: outlined while it is drawn and recognised, filled once its text is there.
        const QRectF box = onPage(m_area.box, rect);
        painter.save();
        painter.setPen(QPen(mark, 1, m_area.waiting || m_pressed ? Qt::DashLine : Qt::SolidLine));
        mark.setAlpha(m_area.waiting || m_pressed ? 30 : 70);
        painter.setBrush(mark);
        painter.drawRect(box);
        painter.restore();
        return;
    }
    auto it = m_boxes.constFind(page);
    if (it == m_boxes.constEnd())
        return;
    mark.setAlpha(90);
    for (const QRectF &b : *it)
        painter.fillRect(onPage(b, rect), mark);
}

// ---- the mouse ----

void TextSelection::wantWords(int first) {
    // The page in question goes first, as the one needed soonest, then the others in view.
    QList<int> pages{first};
    for (int p : m_view->VisiblePages())
        if (p != first)
            pages << p;
    pages = Unknown(pages);
    // Pages asked for earlier but not yet come are named again, since Unknown only looks at what
    // has arrived.
    if (!pages.isEmpty() && onWantWords)
        onWantWords(pages);
}

void TextSelection::dragTo(const QPoint &pos) {
    // Held beyond the view, the selection runs to the edge of what is in view.
    const QPoint inside(pos.x(), qBound(0, pos.y(), m_view->viewport()->height() - 1));
    if (drawsArea()) {
        // The rectangle stays on the page it began on.
        const QRect page = m_view->PageRect(m_anchor.page);
        if (page.width() <= 0 || page.height() <= 0)
            return;
        // Held to the page: with the page at x = 100 and 800 wide, a mouse at x = 1000 gives
        // 1.125, cut to 1.
        const QPointF to(qBound(0.0, double(pos.x() - page.x()) / page.width(), 1.0),
                         qBound(0.0, double(inside.y() - page.y()) / page.height(), 1.0));
        // A drag up or to the left gives a negative width or height, which normalized() turns
        // round.
        setArea(m_anchor.page, QRectF(m_anchor.at, to).normalized());
        return;
    }
    const Point at = pointAt(inside);
    // Between pages the selection stays as it last was.
    if (at.page < 0)
        return;
    if (!m_pages.contains(at.page))
        wantWords(at.page);
    select(m_anchor, at, Unit::Word);
}

// A selection tried on a page: say so when the page has no text.
void TextSelection::noteTried(int page) {
    // Whether there is text is not known yet, so the page is remembered and SetWords calls back
    // here when its words come.
    if (!m_pages.contains(page)) {
        m_notePage = page;
        wantWords(page);
        return;
    }
    Q_EMIT note(m_pages.value(page).words.isEmpty() ? tr("На странице нет текста.") : QString());
}

// Returning true keeps the event from the view; false lets it through.
bool TextSelection::eventFilter(QObject *watched, QEvent *event) {
    if (watched != m_view->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        const QPoint pos = me->position().toPoint();
        const Point at = pointAt(pos);
        // Qt has no triple click event: it is a press soon after a double click and close to it.
        const bool triple = m_sinceDoubleClick.isValid() &&
                            m_sinceDoubleClick.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval() &&
                            (pos - m_doubleClickPos).manhattanLength() < QApplication::startDragDistance();
        // Each left press uses the mark up, so only the first one after a double click can be the
        // third click.
        m_sinceDoubleClick.invalidate();
        if (at.page < 0)
            return false;
        m_pressed = true;
        m_dragging = false;
        m_pressPos = pos;
        if (triple) {
            select(at, at, Unit::Line);
            publishPrimary();
            // A third click starts no drag, so moves before the release leave the line selected.
            m_pressed = false;
            return true;
        }
        // Must come before the anchor is set, as it resets both ends. The focus stays unset, so a
        // plain click selects nothing.
        ClearSelection();
        m_anchor = at;
        m_focus = Point();
        // Asks for the words already at the press, so that they may be there when the drag begins.
        noteTried(at.page);
        return true;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !(me->buttons() & Qt::LeftButton))
            return false;
        const QPoint pos = me->position().toPoint();
        // Small movements of a click are not a drag. Once m_dragging is set, coming back near the
        // start does not end it.
        if (!m_dragging && (pos - m_pressPos).manhattanLength() < QApplication::startDragDistance())
            return true;
        m_dragging = true;
        m_dragPos = pos;
        // Started only when idle: start() on a running timer begins its interval anew, and steady
        // mouse moves would keep putting off the scrolling.
        if ((pos.y() < 0 || pos.y() > m_view->viewport()->height()) && !m_autoScroll.isActive())
            m_autoScroll.start();
        dragTo(pos);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !m_pressed)
            return false;
        m_pressed = false;
        m_autoScroll.stop();
        if (m_dragging && m_area.page >= 0) {
            // A rectangle of a few pixels is a slip of the hand.
            const QRect page = m_view->PageRect(m_area.page);
            // The box is in fractions, so it is measured in pixels first: 0.004 of a page 800 wide
            // is 3.2 pixels, and the area is dropped.
            if (m_area.box.width() * page.width() < 4 || m_area.box.height() * page.height() < 4) {
                setArea(-1, QRectF());
            } else if (onRecogniseArea) {
                // Number and waiting state are set before the call, so that SetAreaText accepts an
                // answer even if it comes from within it.
                m_area.waiting = true;
                m_area.id = ++m_areaRequests;
                m_view->viewport()->update();
                Q_EMIT note(tr("Распознаётся выделенная область..."));
                onRecogniseArea(m_area.page, m_area.box, m_area.id);
            }
        } else if (m_dragging) {
            // Published once at the end of the drag, not at every move.
            publishPrimary();
        }
        m_dragging = false;
        return true;
    }
    // Qt sends this in place of the second press, so the press code above does not run for it.
    case QEvent::MouseButtonDblClick: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        const QPoint pos = me->position().toPoint();
        const Point at = pointAt(pos);
        if (at.page < 0)
            return false;
        m_pressed = false;
        m_dragging = false;
        m_sinceDoubleClick.start();
        m_doubleClickPos = pos;
        // A double click off the words takes none.
        auto it = m_pages.constFind(at.page);
        // Needs the point inside a word's box, unlike wordNear, which would settle for the nearest
        // word.
        bool onWord = false;
        if (it != m_pages.constEnd())
            for (const PageWord &w : it->words)
                onWord = onWord || w.box.contains(at.at);
        if (onWord) {
            select(at, at, Unit::Word);
            publishPrimary();
        } else {
            noteTried(at.page);
        }
        return true;
    }
    case QEvent::ContextMenu: {
        auto *ce = static_cast<QContextMenuEvent *>(event);
        if (onContextMenu)
            onContextMenu(ce->globalPos());
        return true;
    }
    default:
        return false;
    }
}
