// List entries with exact bytes beside their text.
#include "platform/ListBytes.h"

#include <QFile>
#include <QListWidget>

namespace ListBytes {
namespace {
// Keeps an entry's bytes under an item role of its own, only when they differ from the text's
// UTF-8; Set writes them, and Of falls back to the text.
constexpr int kBytesRole = Qt::UserRole + 0x42;
}

QByteArray Of(const QListWidgetItem *item) {
    const QVariant kept = item->data(kBytesRole);
    return kept.isValid() ? kept.toByteArray() : item->text().toUtf8();
}

QByteArray FullPath(const QString &folder, const QListWidgetItem *item) {
    // No separator is added: folder "/a/" and entry "b" give "/a/b".
    return QFile::encodeName(folder) + Of(item);
}

void Set(QListWidgetItem *item, const QByteArray &bytes) {
    // Compares with the text as it is now, so the text must be set before the bytes.
    item->setData(kBytesRole, item->text().toUtf8() == bytes ? QVariant() : QVariant(bytes));
}

void Add(QListWidget *list, const QString &text, const QByteArray &bytes) {
    auto *item = new QListWidgetItem(text);
    Set(item, bytes);
    list->addItem(item);
}

QList<QByteArray> All(const QListWidget *list) {
    QList<QByteArray> out;
    out.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        out << Of(list->item(i));
    return out;
}

}  // namespace ListBytes
