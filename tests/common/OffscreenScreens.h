#pragma once
// Screens of the test's own for the offscreen platform, set before the application is
// made: a JSON list of screens as the offscreen plugin takes them.
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

// Writes the configuration into dir and names it to the platform; false when it cannot.
inline bool UseOffscreenScreens(const QTemporaryDir &dir, const QByteArray &screens) {
    QFile config(dir.filePath(QStringLiteral("screens.json")));
    if (!config.open(QIODevice::WriteOnly))
        return false;
    config.write(R"({"screens": )" + screens + "}");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    return true;
}
