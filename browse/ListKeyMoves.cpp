// Tells the user's keyboard moves in a list apart from the program's own selections.
#include "browse/ListKeyMoves.h"

#include <QEvent>
#include <QListWidget>
#include <QPointer>
#include <QTimer>

namespace {
class KeyMoveWatcher : public QObject {
public:
    KeyMoveWatcher(QListWidget *list, std::function<void()> onMove)
        : QObject(list), m_list(list), m_onMove(std::move(onMove)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == m_list && event->type() == QEvent::KeyPress) {
            // The list moves its row while it handles the key, after this filter:
            // compare once that is done.
            const int before = m_list->currentRow();
            QPointer<QListWidget> list(m_list);
            QTimer::singleShot(0, this, [this, list, before] {
                if (list && list->currentRow() != before)
                    m_onMove();
            });
        }
        return false;
    }

private:
    QListWidget *m_list;
    std::function<void()> m_onMove;
};
}  // namespace

void WatchKeyboardMoves(QListWidget *list, std::function<void()> onMove) {
    list->installEventFilter(new KeyMoveWatcher(list, std::move(onMove)));
}
