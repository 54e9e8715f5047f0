#pragma once
// Book folders that a filing made, so that undoing the filing can take them away again.
#include <QByteArray>
#include <QList>

// Marks the folders as made for a filing: a mark on the folder itself (an extended
// attribute), which survives a restart, and a note for this run, for file systems
// that keep no such marks.
void MarkMadeForFiling(const QList<QByteArray> &folders);

// A filing that stopped before its document moved: the folders it made (outermost
// first, as MarkMadeForFiling got them) go again, the deepest first, while they are
// empty. Returns how many went.
int RemoveUnusedFolders(const QList<QByteArray> &made);

// After a filed document went back: its folder, and the folders above it, go while
// they are empty and were made for a filing. Returns how many went.
int RemoveEmptiedBookFolders(const QByteArray &filedPath);
