// The New-book dialog's book list: lines made only when the view asks for them.
#include "newbook/BookList.h"

#include <QApplication>
#include <QPainter>

// Feeds a list view from one of three sources: all entries, chosen positions among them, or fuzzy
// matches with a score. Each Show method swaps the source and the row count inside a model reset,
// and data() then builds a row's text only when asked. Line and Entry give the text to work with,
// ShownLine the text to display, which the delegate paints on a single line.
BookListModel::BookListModel(QObject *parent) : QAbstractListModel(parent) {}

// The row count is stored apart from the entries because they differ in two kinds: 1000 entries
// with 3 positions make 3 rows. Call it only between beginResetModel and endResetModel.
void BookListModel::fill(Kind kind, const QStringList &entries, int count) {
    m_kind = kind;
    m_entries = entries;
    m_count = count;
}

// A reset, not row removal: the view drops its rows at once instead of one at a time.
void BookListModel::ShowAll(const QStringList &entries) {
    beginResetModel();
    m_positions = {};
    m_fuzzy = {};
    fill(Kind::All, entries, int(entries.size()));
    endResetModel();
}

// Each position must be a valid index into entries, since Line range-checks only the row. Entries
// A, B, C with positions 2, 0 show C, then A.
void BookListModel::ShowPositions(const QStringList &entries, std::vector<int> positions) {
    beginResetModel();
    m_positions = std::move(positions);
    m_fuzzy = {};
    // Counted from the member, as the parameter has been moved from.
    fill(Kind::Positions, entries, int(m_positions.size()));
    endResetModel();
}

void BookListModel::ShowFuzzy(const QStringList &entries, FuzzyTitleRows rows) {
    beginResetModel();
    m_positions = {};
    m_fuzzy = std::move(rows);
    fill(Kind::Fuzzy, entries, int(m_fuzzy.rows.size()));
    endResetModel();
}

void BookListModel::Clear() { ShowPositions({}, {}); }

QString BookListModel::Line(int row) const {
    if (row < 0 || row >= m_count)
        return QString();
    switch (m_kind) {
    case Kind::All:
        return m_entries[row];
    case Kind::Positions:
        return m_entries[m_positions[size_t(row)]];
    case Kind::Fuzzy:
        return m_fuzzy.Line(m_entries, size_t(row));
    }
    return QString();
}

// Outside the fuzzy kind Line already returns the entry itself, and an empty string for a row out
// of range.
QString BookListModel::Entry(int row) const {
    if (m_kind != Kind::Fuzzy || row < 0 || row >= m_count)
        return Line(row);
    return m_entries[m_fuzzy.rows[size_t(row)].entry];
}

// Puts the last part of the path first: "SF/Lem/Solaris" becomes "Solaris  [SF/Lem]". An entry
// without a slash is returned unchanged.
QString ShownBookEntry(const QString &entry) {
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return entry;
    return entry.mid(slash + 1) + QStringLiteral("  [") + entry.left(slash) + QLatin1Char(']');
}

QString BookListModel::ShownLine(int row) const {
    if (row < 0 || row >= m_count)
        return QString();
    if (m_kind != Kind::Fuzzy)
        return ShownBookEntry(Line(row));
    // The row holds indexes, not text: score picks from scoreTexts and entry from m_entries.
    const FuzzyTitleRows::Row &r = m_fuzzy.rows[size_t(row)];
    return m_fuzzy.scoreTexts[r.score] + QLatin1Char(' ') + ShownBookEntry(m_entries[r.entry]);
}

// Compares with Line, not with the displayed text, so a caller must pass the former. Of equal
// lines the first row is returned.
int BookListModel::RowOfLine(const QString &line) const {
    for (int r = 0; r < m_count; ++r)
        if (Line(r) == line)
            return r;
    return -1;
}

QModelIndex BookListModel::index(int row, int column, const QModelIndex &parent) const {
    return row >= 0 && row < m_count && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
}

// The list is flat: a valid parent is a row, and rows have no children.
int BookListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant BookListModel::data(const QModelIndex &index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.column() != 0)
        return QVariant();
    return ShownLine(index.row());
}

// Draws in layers: the item panel, then the text, then the focus frame on top.
void BookLineDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, w);
    // The text is inset on both sides by the style's focus margin plus one pixel, so a margin of 2
    // gives 3.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    // Disabled is tested first, so a disabled item keeps its disabled colours even in an active
    // window.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                             : QPalette::Inactive;
    // Saved and restored so that this row's font and pen do not carry over to whatever is painted
    // next.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                                : QPalette::Text));
    const QString text = opt.textElideMode == Qt::ElideNone
                             ? opt.text
                             : opt.fontMetrics.elidedText(opt.text, opt.textElideMode, textRect.width());
    painter->drawText(textRect, int(opt.displayAlignment | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    painter->restore();
    if (opt.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // The qualified call copies just the base option fields that both option types share; the
        // rest is set below.
        focus.QStyleOption::operator=(opt);
        focus.rect = opt.rect;
        focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
        focus.backgroundColor = opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                           : QPalette::Window);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, w);
    }
}
