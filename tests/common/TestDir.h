#pragma once
// A temporary folder that makes files and folders by relative path.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestDir {
public:
    TestDir() { QVERIFY2(m_dir.isValid(), "cannot make a temporary folder"); }
    // The folder with a trailing "/".
    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    QString operator()(const QString &rel) const { return path() + rel; }
    // Makes a file (and its folders) with the given bytes; returns its full path.
    QString file(const QString &rel, const QByteArray &bytes = QByteArray("x")) const {
        const QString full = path() + rel;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile f(full);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write %s", qPrintable(full));
        f.write(bytes);
        return full;
    }
    QString dir(const QString &rel) const {
        const QString full = path() + rel;
        QDir().mkpath(full);
        return full;
    }
    bool exists(const QString &rel) const { return QFileInfo::exists(path() + rel); }
    QByteArray read(const QString &rel) const {
        QFile f(path() + rel);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
};
