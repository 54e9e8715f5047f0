#pragma once
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

class QShortcut;
class QWidget;

// System-wide hot keys. On X11 each key is grabbed on the root window (also with
// NumLock and CapsLock on), so the desktop's other programs no longer get it; without
// X11 (offscreen, Wayland) application-wide shortcuts of the window stand in.
// Either way a press arrives as activated(modifiers, virtualKey), with the modifier
// code of Shift being 4 and the key codes those of the Windows virtual keys.
class HotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum : int { ModShift = 4, VkLeft = 37, VkRight = 39, VkDelete = 46, VkMultiply = 106 };

    explicit HotKeys(QWidget *window);
    ~HotKeys() override;

    // Grabs Shift with the key; false when the key is taken by another program.
    bool Register(int virtualKey);
    void Unregister(int virtualKey);
    bool IsX11() const { return m_x11; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void activated(int modifiers, int virtualKey);

private:
    struct Key {
        int vk;
        unsigned keycode;
        QShortcut *shortcut;
    };
    QWidget *m_window;
    bool m_x11 = false;
    QList<Key> m_keys;
};
