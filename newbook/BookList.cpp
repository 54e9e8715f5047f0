#include "newbook/BookList.h"

BookListModel::BookListModel(QObject *parent) : QAbstractListModel(parent) {}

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

void BookListModel::ShowPositions(const QStringList &entries, std::vector<int> positions) {
    beginResetModel();
    m_positions = std::move(positions);
    m_fuzzy = {};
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

QString BookListModel::Entry(int row) const {
    if (m_kind != Kind::Fuzzy || row < 0 || row >= m_count)
        return Line(row);
    return m_entries[m_fuzzy.rows[size_t(row)].entry];
}

int BookListModel::RowOfLine(const QString &line) const {
    for (int r = 0; r < m_count; ++r)
        if (Line(r) == line)
            return r;
    return -1;
}

int BookListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : m_count;
}

QVariant BookListModel::data(const QModelIndex &index, int role) const {
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || index.column() != 0)
        return QVariant();
    return Line(index.row());
}
