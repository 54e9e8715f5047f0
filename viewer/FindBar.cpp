// The viewer's find bar: the text to find, the hits found, the steps between them.
#include "viewer/FindBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

// Shows a strip over the parent's top right corner that passes on the typed text and walks through
// the hits it is given. It does no searching itself: a change of text goes out as textChanged, and
// the receiver calls Restart, then AddHits as pages are looked through. Hits are held twice, as
// rectangles by page in m_hits and as sorted (page, number) pairs in m_order, where m_current is
// an index or -1. AddHits and Step move that index, refresh the count and emit showHit.
FindBar::FindBar(QWidget *parent) : QFrame(parent) {
    setObjectName(QStringLiteral("FindBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 2, 2);
    row->addWidget(new QLabel(tr("Найти:"), this));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("EditFind"));
    m_edit->setMinimumWidth(160);
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("LabelFound"));
    row->addWidget(m_count);
    auto button = [this, row](Qt::ArrowType arrow, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setArrowType(arrow);
        b->setToolTip(tip);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    connect(button(Qt::UpArrow, tr("Предыдущее (Shift+Enter)")), &QToolButton::clicked, this, [this] { Step(false); });
    connect(button(Qt::DownArrow, tr("Следующее (Enter)")), &QToolButton::clicked, this, [this] { Step(true); });
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setToolTip(tr("Закрыть (Escape)"));
    close->setAutoRaise(true);
    row->addWidget(close);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        Q_EMIT closed();
    });
    connect(m_edit, &QLineEdit::textChanged, this, &FindBar::textChanged);
    // The parent must not be null; its resize events are watched to keep the bar in its corner.
    parent->installEventFilter(this);
    hide();
}

void FindBar::Open() {
    show();
    raise();
    place();
    m_edit->setFocus();
    m_edit->selectAll();
}

QString FindBar::Text() const { return m_edit->text(); }

// At least 360 wide unless the parent is narrower: in a parent 1000 wide, a bar needing 250 gets
// 360 and starts at x = 640; in one 300 wide it fills the width from x = 0.
void FindBar::place() {
    adjustSize();
    const int w = qMin(parentWidget()->width(), qMax(width(), 360));
    setGeometry(parentWidget()->width() - w, 0, w, sizeHint().height());
}

void FindBar::Restart() {
    m_hits.clear();
    m_order.clear();
    m_current = -1;
    m_done = false;
    m_searched = 0;
    showCount();
}

void FindBar::AddHits(int page, const QList<QList<QRectF>> &hits, bool last, int pageCount) {
    m_pageCount = pageCount;
    m_searched = page + 1;
    m_done = last;
    if (!hits.isEmpty()) {
        m_hits.insert(page, hits);
        // The shown hit is remembered as a pair, since sorting in an earlier page moves its index:
        // with (5, 0) shown, two hits on page 2 shift it from 0 to 2.
        const QPair<int, int> shown = m_current >= 0 ? m_order[m_current] : qMakePair(-1, -1);
        for (int i = 0; i < hits.size(); ++i)
            m_order << qMakePair(page, i);
        std::sort(m_order.begin(), m_order.end());
        m_current = shown.first >= 0 ? int(m_order.indexOf(shown)) : 0;
        if (shown.first < 0)
            Q_EMIT showHit(m_order[0].first, m_order[0].second);
    }
    showCount();
}

void FindBar::Step(bool forward) {
    if (m_order.isEmpty())
        return;
    const int n = int(m_order.size());
    // Adding n - 1 steps back without a negative remainder: of 3 hits, back from index 0 gives (0
    // + 2) % 3 = 2, the last.
    m_current = m_current < 0 ? 0 : (m_current + (forward ? 1 : n - 1)) % n;
    showCount();
    Q_EMIT showHit(m_order[m_current].first, m_order[m_current].second);
}

void FindBar::showCount() {
    if (m_edit->text().trimmed().isEmpty())
        m_count->clear();
    else if (!m_order.isEmpty())
        m_count->setText(tr("Найдено: %1 из %2").arg(m_current + 1).arg(m_order.size()) +
                         (m_done ? QString() : QStringLiteral("…")));
    else if (m_done)
        m_count->setText(tr("Не найдено."));
    else
        m_count->setText(tr("Ищу... страница %1 из %2").arg(m_searched + 1).arg(qMax(m_pageCount, m_searched + 1)));
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize && isVisible())
            place();
        return false;
    }
    if (watched == m_edit && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const bool ours = ke->key() == Qt::Key_Escape || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (!ours)
            return false;
        // Taken before any shortcut or window sees it: Escape closes the bar only.
        event->accept();
        // An accepted override makes Qt deliver the key as an ordinary KeyPress, which comes
        // through here again; acting now would step twice.
        if (event->type() == QEvent::ShortcutOverride)
            return true;
        if (ke->key() == Qt::Key_Escape) {
            hide();
            Q_EMIT closed();
        } else {
            Step(!(ke->modifiers() & Qt::ShiftModifier));
        }
        return true;
    }
    return false;
}
