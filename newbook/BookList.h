#pragma once
// The New-book dialog's book list model and the delegate that draws its lines.
#include "newbook/BookTitles.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The lines of the New-book dialog's book list. Rows are positions in the title
// buffer's entries (with a score for fuzzy results); a line's text is made only when the
// view asks for it, so that filling the list with a search's results or a whole root of
// a hundred thousand books costs no more than the search itself.
class BookListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit BookListModel(QObject *parent = nullptr);

    // The entries are shared with the title buffer, not copied; the rows stay valid when
    // the buffer changes later, until the list is filled again.
    void ShowAll(const QStringList &entries);
    void ShowPositions(const QStringList &entries, std::vector<int> positions);
    void ShowFuzzy(const QStringList &entries, FuzzyTitleRows rows);
    void Clear();

    // The list shows exactly these entries (the buffer's own, not a copy), in their order.
    bool ShowsAllOf(const QStringList &entries) const {
        return m_kind == Kind::All && m_entries.isSharedWith(entries);
    }
    int Count() const { return m_count; }
    // The text of a line (a fuzzy one with its score), and the entry it names.
    QString Line(int row) const;
    QString Entry(int row) const;
    // The line as the list shows it: an entry of "ALL" (root + "/" + book) with the
    // book's name first and its root after it, so that the names stay readable in the
    // narrow list; Line and Entry keep the entry as it is.
    QString ShownLine(int row) const;
    // The first line whose text is the given one, -1 for none.
    int RowOfLine(const QString &line) const;

    // The view asks for the index of every row whenever it lays the list out.
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    enum class Kind { All, Positions, Fuzzy };
    Kind m_kind = Kind::Positions;
    int m_count = 0;
    QStringList m_entries;
    std::vector<int> m_positions;
    FuzzyTitleRows m_fuzzy;
    void fill(Kind kind, const QStringList &entries, int count);
};

// An entry as the book list shows it: "book  [root]" for root + "/" + book, a bare book
// name as it is. Book names never hold "/" nor "[" and "]" (the cleaning removes them).
QString ShownBookEntry(const QString &entry);

// Paints a book-list line as plain text (elided as the view asks) on the style's item
// background: the lines have no icons, check boxes or rich text, and the style's own
// item painting lays each line out two or three times, most of the cost of showing them.
class BookLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
