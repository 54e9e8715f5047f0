// The restore journal's lines and the file RestoreList.txt.
#include "fileops/RestoreJournal.h"

#include "platform/TextFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The file as this program last wrote it; anything else is rewritten before an append.
struct Written {
    QByteArray path;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
};
Written &lastWritten() {
    static Written w;
    return w;
}

bool sameAsLastWritten(const QByteArray &path) {
    const Written &w = lastWritten();
    struct stat st;
    return w.path == path && ::stat(path.constData(), &st) == 0 && st.st_dev == w.dev &&
           st.st_ino == w.ino && st.st_size == w.size;
}

void remember(const QByteArray &path, bool ok) {
    Written &w = lastWritten();
    struct stat st;
    if (ok && ::stat(path.constData(), &st) == 0) {
        w = Written{path, st.st_dev, st.st_ino, st.st_size};
    } else {
        w = Written{};
    }
}

// The locale's long time form names the time zone as well; the journal has only the
// clock time, as the desktop's own long time form has.
QString clockFormat(const QLocale &locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    out = out.simplified();
    if (!out.contains(QLatin1Char('s')))
        out = QStringLiteral("HH:mm:ss");
    return out;
}

}  // namespace

namespace RestoreJournal {

QString DeleteMarker() { return QStringLiteral(" СОРТИРОВКА "); }
QString RestoreMarker() { return QStringLiteral(" ВОССТАНОВЛЕНИЕ "); }

QString Line(const QString &from, const QString &to, const QDateTime &when, const QString &marker,
             const QLocale &locale) {
    return from + QLatin1Char(';') + to + QLatin1Char(';') + QLatin1Char(' ') +
           locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(when.time(), clockFormat(locale)) + QLatin1Char(';') + marker +
           QLatin1Char(';');
}

QStringList Fields(const QString &line) {
    QStringList fields;
    int start = 0;
    for (int i = line.indexOf(QLatin1Char(';')); i >= 0; i = line.indexOf(QLatin1Char(';'), start)) {
        fields << line.mid(start, i - start);
        start = i + 1;
    }
    return fields;
}

bool Append(const QString &path, const QString &line, const std::function<QStringList()> &allLines,
            QString *error) {
    const QByteArray native = QFile::encodeName(path);
    bool ok;
    if (sameAsLastWritten(native))
        ok = TextFiles::AppendDurably(path, line.toUtf8() + "\r\n", error);
    else
        ok = TextFiles::WriteLinesUtf8(path, allLines(), error);
    remember(native, ok);
    return ok;
}

bool Clear(const QString &path, QString *error) {
    const bool ok = TextFiles::WriteWhole(path, QByteArray(), error);
    remember(QFile::encodeName(path), ok);
    return ok;
}

}  // namespace RestoreJournal
