#pragma once
// Small helpers around xdotool for tests under Xvfb.
#include <QProcess>
#include <QString>
#include <QStringList>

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
}  // namespace XTools
