#include "platform/HotKeys.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

#ifdef TOMESIFTER_HAVE_X11
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>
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
#endif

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
    if (auto *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        m_x11 = x->connection() != nullptr && x->display() != nullptr;
    }
    if (m_x11)
        qGuiApp->installNativeEventFilter(this);
#endif
}

HotKeys::~HotKeys() {
    while (!m_keys.isEmpty())
        Unregister(m_keys.first().vk);
    if (m_x11 && qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool HotKeys::Register(int vk) {
    for (const Key &k : m_keys)
        if (k.vk == vk)
            return true;
#ifdef TOMESIFTER_HAVE_X11
    if (m_x11) {
        auto *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x->connection();
        const unsigned keycode = XKeysymToKeycode(x->display(), keysymOf(vk));
        if (keycode == 0)
            return false;
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        // All four grabs go out before the first answer is awaited: one round trip.
        xcb_void_cookie_t cookies[4];
        int n = 0;
        for (uint16_t mods : kVariants)
            cookies[n++] = xcb_grab_key_checked(c, 1, root, mods, static_cast<xcb_keycode_t>(keycode),
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        bool ok = true;
        for (xcb_void_cookie_t ck : cookies) {
            if (xcb_generic_error_t *err = xcb_request_check(c, ck)) {
                free(err);
                ok = false;
            }
        }
        if (!ok) {
            // Taken by another program: give back what we got and stay silent.
            for (uint16_t mods : kVariants)
                xcb_ungrab_key(c, static_cast<xcb_keycode_t>(keycode), root, mods);
            xcb_flush(c);
            return false;
        }
        xcb_flush(c);
        m_keys.append({vk, keycode, nullptr});
        return true;
    }
#endif
    auto *sc = new QShortcut(sequenceOf(vk), m_window);
    sc->setContext(Qt::ApplicationShortcut);
    connect(sc, &QShortcut::activated, this, [this, vk] { Q_EMIT activated(ModShift, vk); });
    m_keys.append({vk, 0, sc});
    return true;
}

void HotKeys::Unregister(int vk) {
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].vk != vk)
            continue;
        const Key k = m_keys.takeAt(i);
        delete k.shortcut;
#ifdef TOMESIFTER_HAVE_X11
        if (m_x11 && k.keycode && qGuiApp) {
            auto *x = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
            if (x && x->connection()) {
                xcb_connection_t *c = x->connection();
                xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
                for (uint16_t mods : kVariants)
                    xcb_ungrab_key(c, static_cast<xcb_keycode_t>(k.keycode), root, mods);
                xcb_flush(c);
            }
        }
#endif
        return;
    }
}

bool HotKeys::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
#ifdef TOMESIFTER_HAVE_X11
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *ev = static_cast<xcb_generic_event_t *>(message);
    const uint8_t type = ev->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    auto *k = reinterpret_cast<xcb_key_press_event_t *>(ev);
    const uint16_t mods = k->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2);
    for (const Key &key : m_keys) {
        if (key.keycode == k->detail && mods == XCB_MOD_MASK_SHIFT) {
            if (type == XCB_KEY_PRESS)
                Q_EMIT activated(ModShift, key.vk);
            return true;  // a grabbed key belongs to the dispatch, not to a control
        }
    }
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
