#pragma once
// The viewer's text selection: the words of the pages shown, selected with the mouse.
#include "viewer/DocumentText.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class PageView;
class QPainter;
class QRect;

// Selects the words of a document's pages as the mouse drags over them (by words; a
// double click takes a word, a triple click a line) and paints the selection and the
// marked find hits over the pages. The words of a page come from the viewer's thread
// when the page is in view or pressed on; until then a page simply has none. On a page
// without text (a scan) a drag draws a rectangle instead, whose contents, once
// recognised, are the selected text.
class TextSelection : public QObject {
    Q_OBJECT
public:
    explicit TextSelection(PageView *view, QObject *parent = nullptr);

    // A new document: no words known, nothing selected.
    void Clear();
    void SetWords(int page, const QList<PageWord> &words);
    // Whether the page's words have come (a page without text has an empty list).
    bool Knows(int page) const { return m_pages.contains(page); }
    const QList<PageWord> &Words(int page) const;
    // The pages among these whose words have not come yet.
    QList<int> Unknown(const QList<int> &pages) const;

    bool HasSelection() const { return !m_sel.isEmpty() || m_area.page >= 0; }
    // The selected words in reading order: a blank between the words of a line, a line
    // break between lines and between pages.
    QString SelectedText() const;
    // Selects from one point of the viewport to another (as a drag from a to b does).
    void SelectBetween(const QPoint &a, const QPoint &b);
    // The rectangle drawn on a page without text (page -1: none) in fractions of the
    // page, and whether its text is still being recognised.
    int AreaPage() const { return m_area.page; }
    QRectF Area() const { return m_area.box; }
    bool Recognising() const { return m_area.page >= 0 && m_area.waiting; }
    // The text recognised in the rectangle of request id (older requests' text is
    // dropped); an empty text when nothing could be read.
    void SetAreaText(quint64 id, const QString &text);
    void ClearSelection();
    // Puts the selected text on the clipboard and the primary selection.
    void Copy() const;

    // Find hits to mark, each its boxes in fractions of its page; the current one
    // stands out.
    void SetHits(const QHash<int, QList<QList<QRectF>>> &hits, int currentPage, int currentIndex);

    // Draws the selection over a page painted at rect.
    void Paint(QPainter &painter, int page, const QRect &rect) const;

    // Asked for the words of pages, most needed first.
    std::function<void(const QList<int> &pages)> onWantWords;
    // A right click on the pages, at a global position.
    std::function<void(const QPoint &globalPos)> onContextMenu;
    // Asked to recognise a rectangle of a page (fractions of it), answered by
    // SetAreaText with the same id.
    std::function<void(int page, const QRectF &area, quint64 id)> onRecogniseArea;

Q_SIGNALS:
    // A short line for the viewer's status line; empty to take it away.
    void note(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PageData {
        QList<PageWord> words;
        QList<int> lineStart;  // the first word of each line
        QList<QRectF> lineBox;
    };
    struct Point {
        int page = -1;
        QPointF at;  // in fractions of the page
    };
    enum class Unit { Word, Line };

    Point pointAt(const QPoint &viewportPos) const;
    int wordNear(const PageData &d, const QPointF &at) const;
    void select(const Point &anchor, const Point &focus, Unit unit);
    void recompute();
    void repaintPages(const QHash<int, QList<QRectF>> &before);
    void publishPrimary() const;
    void wantWords(int first);
    void noteTried(int page);
    void dragTo(const QPoint &viewportPos);
    // Whether a drag from the anchor draws a rectangle: its page is known to have no text.
    bool drawsArea() const;
    void setArea(int page, const QRectF &box);

    PageView *m_view;
    QHash<int, PageData> m_pages;
    Point m_anchor, m_focus;
    Unit m_unit = Unit::Word;
    // The selected words of each page, first and last, and the boxes painted for them.
    QHash<int, QPair<int, int>> m_sel;
    QHash<int, QList<QRectF>> m_boxes;
    QHash<int, QList<QList<QRectF>>> m_hits;
    int m_hitPage = -1, m_hitIndex = -1;
    struct AreaSelection {
        int page = -1;
        QRectF box;
        bool waiting = false;
        quint64 id = 0;
        QString text;
    };
    AreaSelection m_area;
    quint64 m_areaRequests = 0;

    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    QElapsedTimer m_sinceDoubleClick;
    QPoint m_doubleClickPos;
    int m_notePage = -1;  // a page pressed on whose words were still on their way
    // A drag held above or below the view scrolls it on, selecting as it goes.
    QTimer m_autoScroll;
    QPoint m_dragPos;
};
