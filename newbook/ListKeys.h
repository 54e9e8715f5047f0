#pragma once

class QKeyEvent;
class QListWidget;

// The selected row of a single-choice list, -1 when nothing is selected (a current row
// that the list set by itself on focus counts as no choice).
int SelectedRow(const QListWidget *list);

// Lets the list handle a key and tells whether the key moved its selection. With
// nothing selected yet, a move key selects the first entry (End the last), as a list
// without a choice does on Windows.
bool LetListMove(QListWidget *list, QKeyEvent *event);
