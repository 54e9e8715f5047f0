#pragma once
// A list widget that shows a LineList and follows its every change.
class LineList;
class QListWidget;

// From now on the widget shows the lines' texts, row for row; nothing else may add to
// it or take from it. Its selection stays the widget's own.
void MirrorLines(QListWidget *list, const LineList &lines);
