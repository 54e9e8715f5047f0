#pragma once
// The scrolled page area of the viewer.
#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QTimer>

#include <functional>

class QPainter;

// The pages of one document one under another, fit to the width of the view and
// zoomed by a factor. It asks for the pages it shows and paints what it has.
class PageView : public QAbstractScrollArea {
public:
    explicit PageView(QWidget *parent = nullptr);

    // Called with the render width in device pixels and the pages to render, most
    // needed first, whenever what the view needs changes.
    std::function<void(int width, const QList<int> &pages)> onNeed;
    // Called when the page at the top of the view or the number of pages changes.
    std::function<void(int current, int total)> onCurrentPage;
    // Called when the zoom changes, by a key, the wheel or the view's new size.
    std::function<void()> onZoom;

    // How the page width follows the view: its width, the whole page in view, the
    // page's own size on the screen (100 %), or a factor of the width chosen by zooming.
    // It stays for the documents shown after.
    enum class Fit { Width, Page, Actual, Free };
    void SetFit(Fit fit);
    Fit CurrentFit() const { return m_fit; }
    // The size shown of the current page against its own size on the screen (1: 100 %).
    double Scale() const;
    // Scrolls so that the page (from 0) is at the top, y points below its top edge.
    void GoToPage(int page, double y = 0);
    int CurrentPage() const { return m_lastCurrent; }
    int PageCount() const { return int(m_sizes.size()); }
    // Called after each page is painted, with its place in the viewport, to draw over it.
    std::function<void(QPainter &painter, int page, const QRect &rect)> onPaintPage;

    void SetPages(const QList<QSizeF> &sizes);  // a new document: back to its top
    // The same document's pages measured anew: the page in view stays in view.
    void UpdateSizes(const QList<QSizeF> &sizes);
    // More pages of the same document, of size, after those it has: the view stays.
    void AddPages(int count, const QSizeF &size);
    // Called for the End key: true when it has been taken care of (the last page of a
    // document is not known yet); otherwise the view goes to the end of its pages.
    std::function<bool()> onEnd;
    void GoToEnd();
    void Clear();
    // A rendered page; a null image marks a page that could not be drawn.
    void AddImage(int page, const QImage &image);
    // Whether every page in view has an image of the current width.
    bool VisiblePagesReady() const;
    QList<int> VisiblePages() const;
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);
    int RenderWidth() const;
    // The height the page takes in the view, in pixels.
    int PageHeight(int page) const { return page >= 0 && page < m_height.size() ? m_height[page] : 0; }
    // Where the page is in the viewport now.
    QRect PageRect(int page) const;
    // The page at (or, between pages, nearest above) a viewport point; -1 for none.
    int PageAt(const QPoint &viewportPos) const;
    // Scrolls the least that brings a part of the page (in fractions of its size) into view.
    void ShowPageArea(int page, const QRectF &part);
    // The pages held as images now (those in view and a few around them).
    int CachedPages() const { return int(m_cache.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Cached {
        QImage image;
        int width = 0;  // the render width it was made for
    };
    void relayout();
    void updateNeeds();
    int pageWidth() const;
    int pageAt(int y) const;
    // The zoom that the fit gives for the page shown and the view's size.
    void applyFit();
    // Lays the pages out anew at the zoom set, the same place in view.
    void rescale();

    QList<QSizeF> m_sizes;
    QList<int> m_top, m_height;
    int m_total = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
    QHash<int, Cached> m_cache;
    int m_lastWidth = -1;
    QList<int> m_lastNeed;
    int m_lastCurrent = -1;
    // The page after the view is asked for only once the pages in view of a new
    // document are up and the reader stayed a moment: one who flicks on to the next
    // book does not wait for a page of this one that nobody looks at.
    bool m_readAhead = false;
    QTimer m_readAheadDelay;
};
