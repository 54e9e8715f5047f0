#pragma once
// Small helpers around xdotool for tests under Xvfb.
#include <QPoint>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>

namespace XTools {
// Runs xdotool with the arguments; returns its standard output trimmed.
inline QString xdotool(const QStringList &args, int timeoutMs = 10000) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}
// The first visible window whose name matches the pattern, waiting for it to appear.
inline QString waitForWindow(const QString &namePattern) {
    const QString out = xdotool({"search", "--sync", "--onlyvisible", "--name", namePattern}, 15000);
    return out.section(QLatin1Char('\n'), 0, 0);
}
inline void key(const QString &keys) { xdotool({"key", "--clearmodifiers", keys}); }
inline void focus(const QString &windowId) { xdotool({"windowfocus", "--sync", windowId}); }
// Presses the keys like a hand does: down, held for a while (events keep flowing here),
// then up.
inline void press(const QString &keys, int holdMs = 100) {
    xdotool({"keydown", keys});
    QTest::qWait(holdMs);
    xdotool({"keyup", keys});
}
// The visible top-level windows of a process.
inline QStringList windowsOf(qint64 pid) {
    const QString out = xdotool({"search", "--onlyvisible", "--pid", QString::number(pid)});
    return out.isEmpty() ? QStringList() : out.split(QLatin1Char('\n'));
}
// A window's name as UTF-8 text (a search by --name does not match non-Latin names).
inline QString windowName(const QString &windowId) { return xdotool({"getwindowname", windowId}); }
inline QSize windowSize(const QString &windowId) {
    const QString out = xdotool({"getwindowgeometry", "--shell", windowId});
    int w = 0, h = 0;
    for (const QString &line : out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("WIDTH=")))
            w = line.mid(6).toInt();
        else if (line.startsWith(QLatin1String("HEIGHT=")))
            h = line.mid(7).toInt();
    }
    return {w, h};
}
// A left click at a point of a window's client area.
inline void clickAt(const QString &windowId, QPoint at) {
    xdotool({"mousemove", "--window", windowId, QString::number(at.x()), QString::number(at.y()),
             "click", "1"});
}
}  // namespace XTools
