#pragma once
// The records an ISBN search found, as a list for the window to show.
#include <QAbstractListModel>

#include <cstdint>
#include <memory>
#include <vector>

class IsbnDatabase;

// The found records kept as their numbers in the database, four bytes each; a row's
// text is built from the database only when a view asks for it (the rows it paints).
// The rows belong to the database as it was searched: whoever changes the database
// clears them first.
class IsbnFoundModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit IsbnFoundModel(const IsbnDatabase &database, QObject *parent = nullptr);
    ~IsbnFoundModel() override;

    void Clear();
    // Adds records at the end, in the order given.
    void Append(const std::vector<std::uint32_t> &records);

    std::uint32_t Record(int row) const { return m_blocks[std::size_t(row) >> kBlockBits][std::size_t(row) & kBlockMask]; }
    // The record text of a row, as the list shows it.
    QString Text(int row) const;
    // Bytes held for the rows.
    std::size_t MemoryBytes() const { return m_blocks.size() * kBlockSize * sizeof(std::uint32_t); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    // Fixed blocks, so that growing never copies the rows nor holds them twice.
    static constexpr unsigned kBlockBits = 16;
    static constexpr std::size_t kBlockSize = std::size_t(1) << kBlockBits;
    static constexpr std::size_t kBlockMask = kBlockSize - 1;
    const IsbnDatabase &m_database;
    std::vector<std::unique_ptr<std::uint32_t[]>> m_blocks;
    int m_rows = 0;
};
