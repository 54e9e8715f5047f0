// The records an ISBN search found, shown as their texts.
#include "names/IsbnFoundModel.h"

#include "names/IsbnDatabase.h"

#include <algorithm>
#include <climits>

// Keeps found record numbers in blocks of 65536 and answers a view by turning a row into its
// record number, then into the database's text. Append and Clear change the rows between the
// model's begin and end calls, so attached views stay in step with m_rows. The database is held by
// reference and must outlive the model's use of it.
IsbnFoundModel::IsbnFoundModel(const IsbnDatabase &database, QObject *parent)
    : QAbstractListModel(parent), m_database(database) {}

IsbnFoundModel::~IsbnFoundModel() = default;

void IsbnFoundModel::Clear() {
    if (m_rows == 0 && m_blocks.empty())
        return;
    beginResetModel();
    m_blocks.clear();
    m_rows = 0;
    endResetModel();
}

void IsbnFoundModel::Append(const std::vector<std::uint32_t> &records) {
    // A list has at most INT_MAX rows; a database has fewer records than that.
    const std::size_t room = std::size_t(INT_MAX) - std::size_t(m_rows);
    const std::size_t n = std::min(records.size(), room);
    if (n == 0)
        return;
    beginInsertRows(QModelIndex(), m_rows, m_rows + int(n) - 1);
    std::size_t at = std::size_t(m_rows);
    for (std::size_t i = 0; i < n;) {
        // With 65530 rows held and 10 to add, the first pass puts 6 at offset 65530 of block 0,
        // the second puts 4 at the start of a new block 1.
        const std::size_t block = at >> kBlockBits, offset = at & kBlockMask;
        if (block == m_blocks.size())
            m_blocks.emplace_back(new std::uint32_t[kBlockSize]);
        const std::size_t take = std::min(n - i, kBlockSize - offset);
        std::copy_n(records.begin() + std::ptrdiff_t(i), take, m_blocks[block].get() + offset);
        i += take;
        at += take;
    }
    m_rows = int(at);
    endInsertRows();
}

QString IsbnFoundModel::Text(int row) const {
    // Record() indexes the blocks unchecked, so the row's range is tested first.
    return row >= 0 && row < m_rows ? m_database.IsbnRecordText(qsizetype(Record(row))) : QString();
}

int IsbnFoundModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

QVariant IsbnFoundModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows || role != Qt::DisplayRole)
        return QVariant();
    return Text(index.row());
}
