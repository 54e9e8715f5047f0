#pragma once
// System-wide hot keys: grabbed on X11, application shortcuts elsewhere.
#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>

class QShortcut;
class QWidget;

// System-wide hot keys. On X11 each key is grabbed on the root window (also with
// NumLock and CapsLock on), so the desktop's other programs do not get it while it is
// grabbed; without X11 (offscreen, Wayland) application-wide shortcuts of the window
// stand in (the keypad's "*" also known by its key, as Wayland reports it without the
// keypad modifier). Either way a press arrives as activated(modifiers, virtualKey), with the
// modifier code of Shift being 4 and the key codes those of the Windows virtual keys.
//
// A registered key is only taken while the keys are armed (SetArmed): the window arms
// them while they can act and disarms them otherwise, so that other programs and the
// program's own text fields keep Shift+arrows the rest of the time.
class HotKeys : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    enum : int { ModShift = 4, VkLeft = 37, VkRight = 39, VkDelete = 46, VkMultiply = 106 };

    explicit HotKeys(QWidget *window);
    ~HotKeys() override;

    // Adds Shift with the key to the keys taken while armed (at once when armed now).
    // A grab the X server refuses (the key is taken by another program) is ignored:
    // the key then stays with that program until the next time the keys are armed.
    void Register(int virtualKey);
    void Unregister(int virtualKey);
    // Takes the registered keys from the desktop (true) or gives them back (false).
    // Nothing is sent when the state does not change.
    void SetArmed(bool armed);
    bool IsArmed() const { return m_armed; }
    // How many keys are taken now (on X11: grabs the server granted).
    int TakenCount() const;
    bool IsX11() const { return m_x11; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;
    // Without X11: the keypad's "*" with Shift, known by its key where the platform
    // does not report the keypad modifier (Wayland), which the shortcut needs.
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void activated(int modifiers, int virtualKey);

private:
    struct Key {
        int vk;
        unsigned keycode;    // X11: looked up the first time the key is grabbed
        bool grabbed;        // X11: the server granted all four grabs
        QShortcut *shortcut;  // without X11
    };
    void take(QList<Key *> keys);
    void giveBack(Key &key);
    QWidget *m_window;
    bool m_x11 = false;
    bool m_armed = false;
    QList<Key> m_keys;
    // X11: keys whose press went to the dispatch; their release is eaten as well, even
    // when the keys were given back between press and release.
    QList<unsigned> m_eatenPresses;
};
