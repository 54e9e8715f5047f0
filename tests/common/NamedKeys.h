/*
 * Strips modifier prefixes, maps the rest to one key and sends a single click; an unknown name
 * presses nothing and returns false, so callers should check the result.
 */
#pragma once
// Presses a key written as the help writes it ("Enter", "Esc", "F3", "Shift+F4",
// "Ctrl+2", "Down", "KeypadEnter") on a widget, as QTest does.
#include <QTest>
#include <QWidget>

inline bool PressNamedKey(QWidget *to, QString name) {
    Qt::KeyboardModifiers modifiers;
    // Each prefix is tried once, in this order: "Shift+Ctrl+2" works, but "Ctrl+Shift+2" leaves
    // "Shift+2" and returns false.
    for (const auto &[prefix, modifier] : {std::pair<const char *, Qt::KeyboardModifier>{"Shift+", Qt::ShiftModifier},
                                           {"Ctrl+", Qt::ControlModifier},
                                           {"Alt+", Qt::AltModifier}}) {
        if (name.startsWith(QLatin1String(prefix))) {
            modifiers |= modifier;
            name = name.mid(int(qstrlen(prefix)));
        }
    }
    Qt::Key key = Qt::Key_unknown;
    if (name == QLatin1String("Enter")) {
        key = Qt::Key_Return;
    } else if (name == QLatin1String("KeypadEnter")) {
        // Qt tells the keypad's Enter from the main Return key.
        key = Qt::Key_Enter;
        modifiers |= Qt::KeypadModifier;
    } else if (name == QLatin1String("Esc")) {
        key = Qt::Key_Escape;
    } else if (name == QLatin1String("Down")) {
        key = Qt::Key_Down;
    } else if (name.size() > 1 && name[0] == QLatin1Char('F')) {
        // Function keys are numbered consecutively: "F3" gives Key_F1 + 3 - 1, which is Key_F3.
        key = Qt::Key(Qt::Key_F1 + name.mid(1).toInt() - 1);
    } else if (name.size() == 1 && name[0].isDigit()) {
        key = Qt::Key(Qt::Key_0 + name.toInt());
    } else {
        return false;
    }
    QTest::keyClick(to, key, modifiers);
    return true;
}
