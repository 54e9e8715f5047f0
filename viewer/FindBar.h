#pragma once
// The viewer's find bar: the text to find and where the finding stands.
#include <QFrame>
#include <QHash>
#include <QList>
#include <QRectF>

class QLabel;
class QLineEdit;

// A small bar over the top right of the viewer's pages. Typing asks for a new find;
// Enter and Shift+Enter step to the next and the previous hit, Escape closes the bar
// (the key goes no further). It keeps the hits found so far, page by page.
class FindBar : public QFrame {
    Q_OBJECT
public:
    explicit FindBar(QWidget *parent);

    // Shows the bar over the parent's top right, the text selected to type over.
    void Open();
    QString Text() const;
    // A new find began (or the document changed): no hits yet.
    void Restart();
    // The hits of one page; last: every page has been looked through.
    void AddHits(int page, const QList<QList<QRectF>> &hits, bool last, int pageCount);
    const QHash<int, QList<QList<QRectF>>> &Hits() const { return m_hits; }
    // The hit shown now: its page and its number on that page; -1 for none.
    int CurrentPage() const { return m_current < 0 ? -1 : m_order[m_current].first; }
    int CurrentIndex() const { return m_current < 0 ? -1 : m_order[m_current].second; }
    // Whether every page has been looked through.
    bool Done() const { return m_done; }
    // Steps to the next hit (or the previous one), round the document's end.
    void Step(bool forward);

Q_SIGNALS:
    void textChanged(const QString &text);
    // The hit to show, or all marks to take away (page -1) when the bar closes.
    void showHit(int page, int index);
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void showCount();

    QLineEdit *m_edit;
    QLabel *m_count;
    QHash<int, QList<QList<QRectF>>> m_hits;
    QList<QPair<int, int>> m_order;  // every hit in document order
    int m_current = -1;
    bool m_done = false;
    int m_searched = 0, m_pageCount = 0;
};
