#pragma once
// List entries that keep the exact bytes of a path or a line beside the text shown.
#include <QByteArray>
#include <QList>
#include <QString>

class QListWidget;
class QListWidgetItem;

namespace ListBytes {

// The bytes the entry keeps; an entry that keeps none stands for its text's UTF-8.
QByteArray Of(const QListWidgetItem *item);
// The folder's path followed by the entry's bytes: a document's full path as the
// file system has it.
QByteArray FullPath(const QString &folder, const QListWidgetItem *item);
// Sets the bytes an entry stands for; they are kept only when the text does not say them.
void Set(QListWidgetItem *item, const QByteArray &bytes);
// Appends an entry showing text and standing for bytes.
void Add(QListWidget *list, const QString &text, const QByteArray &bytes);
// The bytes of every entry, in order.
QList<QByteArray> All(const QListWidget *list);

}  // namespace ListBytes
