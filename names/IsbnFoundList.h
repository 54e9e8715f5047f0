#pragma once
// The list of the records an ISBN search found, on the window's ISBN tab.
#include <QListView>

// One record text a row, every row the same height, so that the list lays out and
// scrolls millions of rows while only the rows in sight are ever built. The user
// selects rows (one, a range, all) and copies their texts, one a line; Enter or a
// double click on a row chooses it.
class IsbnFoundList : public QListView {
    Q_OBJECT
public:
    explicit IsbnFoundList(QWidget *parent = nullptr);

    // The texts of the selected rows in row order, one a line.
    QString SelectedText() const;

Q_SIGNALS:
    void chosen(int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    class Rows;
    // The widest row painted so far: the list is as wide as that, so that the rows
    // can be scrolled to their ends without every text being measured.
    void Painted(int width);
    int m_widest = 0;
};
