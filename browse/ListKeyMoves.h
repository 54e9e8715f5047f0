#pragma once
// A hook called when a key press has moved a list's current row.
#include <functional>

class QListWidget;

// Calls onMove after a key press in the list has moved its current row. This tells
// the user's keyboard moves apart from the rows the program selects itself.
void WatchKeyboardMoves(QListWidget *list, std::function<void()> onMove);
