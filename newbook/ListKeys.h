#pragma once
// Selected rows and keys of the single-choice lists of the dialogs.
class QAbstractItemView;
class QKeyEvent;

// The selected row of a single-choice list, -1 when nothing is selected (a current row
// that the list set by itself on focus counts as no choice).
int SelectedRow(const QAbstractItemView *list);

// Makes row the current and only selected row of a list; -1 leaves no current row.
void SetCurrentRow(QAbstractItemView *list, int row);

// The number of rows of a list.
int RowCount(const QAbstractItemView *list);

// Lets the list handle a key and tells whether the key moved its selection. With
// nothing selected yet, a move key selects the first entry (End the last), as a list
// without a choice does on Windows.
bool LetListMove(QAbstractItemView *list, QKeyEvent *event);
