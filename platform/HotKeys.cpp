// System-wide hot keys: X11 key grabs on the root window, or application shortcuts.
#include "platform/HotKeys.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#ifdef TOMESIFTER_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
// Xlib's macros of these names would hide Qt's event types.
#undef KeyPress
#undef KeyRelease
#endif

namespace {
#ifdef TOMESIFTER_HAVE_X11
unsigned long keysymOf(int vk) {
    switch (vk) {
    case HotKeys::VkLeft: return XK_Left;
    case HotKeys::VkRight: return XK_Right;
    case HotKeys::VkDelete: return XK_Delete;
    case HotKeys::VkMultiply: return XK_KP_Multiply;
    }
    return 0;
}
// Shift alone, and Shift with CapsLock, NumLock or both.
const uint16_t kVariants[] = {XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK,
                              XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_2,
                              XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
constexpr int kVariantCount = sizeof(kVariants) / sizeof(kVariants[0]);

QNativeInterface::QX11Application *x11() {
    return qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
}
xcb_window_t rootOf(xcb_connection_t *c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
#endif

// The keypad's "*" as the keyboard map names it (the keysym XK_KP_Multiply), which Qt
// gives as the native virtual key on X11 and on Wayland alike.
constexpr quint32 kKeypadMultiplySym = 0xffaa;

QKeySequence sequenceOf(int vk) {
    switch (vk) {
    case HotKeys::VkLeft: return QKeySequence(Qt::SHIFT | Qt::Key_Left);
    case HotKeys::VkRight: return QKeySequence(Qt::SHIFT | Qt::Key_Right);
    case HotKeys::VkDelete: return QKeySequence(Qt::SHIFT | Qt::Key_Delete);
    case HotKeys::VkMultiply: return QKeySequence(QKeyCombination(Qt::ShiftModifier | Qt::KeypadModifier, Qt::Key_Asterisk));
    }
    return {};
}
}  // namespace

HotKeys::HotKeys(QWidget *window) : QObject(window), m_window(window) {
#ifdef TOMESIFTER_HAVE_X11
    if (auto *x = x11())
        m_x11 = x->connection() != nullptr && x->display() != nullptr;
    if (m_x11)
        qGuiApp->installNativeEventFilter(this);
#endif
    if (!m_x11 && QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

HotKeys::~HotKeys() {
    while (!m_keys.isEmpty())
        Unregister(m_keys.first().vk);
    if (m_x11 && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

void HotKeys::Register(int vk) {
    for (const Key &k : m_keys)
        if (k.vk == vk)
            return;
    m_keys.append({vk, 0, false, nullptr});
    Key &key = m_keys.last();
    if (!m_x11) {
        key.shortcut = new QShortcut(sequenceOf(vk), m_window);
        key.shortcut->setContext(Qt::ApplicationShortcut);
        key.shortcut->setEnabled(m_armed);
        connect(key.shortcut, &QShortcut::activated, this, [this, vk] { Q_EMIT activated(ModShift, vk); });
        return;
    }
    if (m_armed)
        take({&key});
}

void HotKeys::Unregister(int vk) {
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].vk != vk)
            continue;
        giveBack(m_keys[i]);
        delete m_keys[i].shortcut;
        m_keys.removeAt(i);
        return;
    }
}

void HotKeys::SetArmed(bool armed) {
    if (armed == m_armed)
        return;
    m_armed = armed;
    if (!m_x11) {
        for (Key &k : m_keys)
            k.shortcut->setEnabled(armed);
        return;
    }
    if (armed) {
        QList<Key *> all;
        for (Key &k : m_keys)
            all << &k;
        take(all);
    } else {
        for (Key &k : m_keys)
            giveBack(k);
    }
}

int HotKeys::TakenCount() const {
    int n = 0;
    for (const Key &k : m_keys)
        n += m_x11 ? int(k.grabbed) : int(k.shortcut->isEnabled());
    return n;
}

// Every grab of every key goes out before the first answer is awaited: one round trip.
void HotKeys::take(QList<Key *> keys) {
#ifdef TOMESIFTER_HAVE_X11
    auto *x = x11();
    if (!x || !x->connection())
        return;
    xcb_connection_t *c = x->connection();
    const xcb_window_t root = rootOf(c);
    QList<xcb_void_cookie_t> cookies;
    cookies.reserve(keys.size() * kVariantCount);
    for (Key *k : keys) {
        if (k->keycode == 0)
            k->keycode = XKeysymToKeycode(x->display(), keysymOf(k->vk));
        if (k->keycode == 0)
            continue;
        for (uint16_t mods : kVariants)
            cookies << xcb_grab_key_checked(c, 1, root, mods, static_cast<xcb_keycode_t>(k->keycode),
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    int n = 0;
    for (Key *k : keys) {
        if (k->keycode == 0)
            continue;
        bool ok = true;
        for (int v = 0; v < kVariantCount; ++v) {
            if (xcb_generic_error_t *err = xcb_request_check(c, cookies[n++])) {
                free(err);
                ok = false;
            }
        }
        k->grabbed = true;  // so that giveBack releases what was granted
        if (!ok)
            giveBack(*k);   // taken by another program: stay silent
    }
    xcb_flush(c);
#else
    Q_UNUSED(keys);
#endif
}

void HotKeys::giveBack(Key &k) {
    if (!k.grabbed)
        return;
    k.grabbed = false;
#ifdef TOMESIFTER_HAVE_X11
    auto *x = x11();
    if (!x || !x->connection())
        return;
    xcb_connection_t *c = x->connection();
    const xcb_window_t root = rootOf(c);
    for (uint16_t mods : kVariants)
        xcb_ungrab_key(c, static_cast<xcb_keycode_t>(k.keycode), root, mods);
    xcb_flush(c);
#endif
}

bool HotKeys::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    // With the keypad modifier reported the shortcut has taken the key already.
    const auto *e = static_cast<const QKeyEvent *>(event);
    if (e->key() != Qt::Key_Asterisk || e->nativeVirtualKey() != kKeypadMultiplySym ||
        e->modifiers() != Qt::ShiftModifier)
        return false;
    for (const Key &key : m_keys) {
        if (key.vk == VkMultiply && key.shortcut && key.shortcut->isEnabled()) {
            Q_EMIT activated(ModShift, VkMultiply);
            return true;
        }
    }
    return false;
}

bool HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
#ifdef TOMESIFTER_HAVE_X11
    if (!m_armed && m_eatenPresses.isEmpty())
        return false;
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *ev = static_cast<xcb_generic_event_t *>(message);
    const uint8_t type = ev->response_type & ~0x80;
    if (type == XCB_FOCUS_OUT) {
        // Pressing a grabbed key grabs the whole keyboard until the key is released,
        // and the focused window is told it lost the keyboard meanwhile. It has not:
        // hidden from the toolkit, the window stays active while a key is held.
        return m_armed && reinterpret_cast<xcb_focus_out_event_t *>(ev)->mode == XCB_NOTIFY_MODE_GRAB;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *k = reinterpret_cast<xcb_key_press_event_t *>(ev);
    if (type == XCB_KEY_RELEASE)
        return m_eatenPresses.removeOne(k->detail);  // Shift may be up by now
    const uint16_t mods = k->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    if (mods != XCB_MOD_MASK_SHIFT)
        return false;
    for (const Key &key : m_keys) {
        if (key.grabbed && key.keycode == k->detail) {
            // A grabbed key belongs to the dispatch, not to a control.
            if (!m_eatenPresses.contains(key.keycode))
                m_eatenPresses << key.keycode;
            Q_EMIT activated(ModShift, key.vk);
            return true;
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
