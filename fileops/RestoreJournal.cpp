// The restore journal: its lines, their paths, and the file written ahead of moves.
#include "fileops/RestoreJournal.h"

#include "platform/Cp1251.h"
#include "platform/FileMove.h"
#include "platform/NativeNames.h"
#include "platform/TextFiles.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// The file as this program last wrote it; anything else is written whole before a
// line is added.
struct Written {
    QByteArray path;
    dev_t dev = 0;
    ino_t ino = 0;
    // No real file has this size, so a blank record matches nothing and the next Begin writes the
    // file whole.
    off_t size = -1;
    bool open = false;  // it ends with a line still waiting for its move
};
// One record serves every path: remembering a write to another path replaces it, and the first
// path then counts as unknown.
Written &lastWritten() {
    static Written w;
    return w;
}

// Device and inode tell a file that was replaced under the same name, the size one that grew or
// shrank. A file that cannot be stat'ed never matches.
bool sameAsLastWritten(const QByteArray &path) {
    const Written &w = lastWritten();
    struct stat st;
    return w.path == path && ::stat(path.constData(), &st) == 0 && st.st_dev == w.dev &&
           st.st_ino == w.ino && st.st_size == w.size;
}

// Taken from the disk after the write, so the size includes what was just added. A failed write
// blanks the record, since the file may then hold part of a line.
void remember(const QByteArray &path, bool ok, bool open) {
    Written &w = lastWritten();
    struct stat st;
    if (ok && ::stat(path.constData(), &st) == 0)
        w = Written{path, st.st_dev, st.st_ino, st.st_size, open};
    else
        w = Written{};
}

// The last line gets its line break too, so bytes appended afterwards start a line of their own.
QByteArray joined(const QList<QByteArray> &lines) {
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// The locale's long time form names the time zone as well; the journal has only the
// clock time, as the desktop's own long time form has.
QString clockFormat(const QLocale &locale) {
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        // Text in quotes is literal in a Qt time format, so a "t" there is kept; only an unquoted
        // one stands for the zone.
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && c == QLatin1Char('t'))
            continue;
        out += c;
    }
    // Dropping the zone leaves its space behind: "HH:mm:ss t" becomes "HH:mm:ss " and is trimmed
    // here.
    out = out.simplified();
    if (!out.contains(QLatin1Char('s')))
        out = QStringLiteral("HH:mm:ss");
    return out;
}

QString stamp(const QDateTime &when, const QLocale &locale) {
    return QLatin1Char(' ') + locale.toString(when.date(), QLocale::ShortFormat) + QStringLiteral("  ") +
           locale.toString(when.time(), clockFormat(locale));
}

// The last field in UTF-8 is one of the markers: a line of the program's own.
bool endsWithUtf8Marker(const QList<QByteArray> &fields) {
    if (fields.isEmpty())
        return false;
    const QByteArray &last = fields.last();
    using namespace RestoreJournal;
    return last == DeleteMarker().toUtf8() || last == RestoreMarker().toUtf8() || last == FilingMarker().toUtf8();
}

// Takes the fields from "from" up to but not including "to" and puts back the ";" that splitting
// removed: of a, b, c the range 0 to 2 gives "a;b".
QByteArray joinFields(const QList<QByteArray> &fields, qsizetype from, qsizetype to) {
    QByteArray out;
    for (qsizetype i = from; i < to; ++i) {
        if (i > from)
            out += ';';
        out += fields[i];
    }
    return out;
}

}  // namespace

namespace RestoreJournal {

// The spaces around the word belong to the marker. Lines are recognised by comparing the whole
// field, so a changed text would no longer match the lines already in a journal.
QString DeleteMarker() { return QStringLiteral(" СОРТИРОВКА "); }
QString RestoreMarker() { return QStringLiteral(" ВОССТАНОВЛЕНИЕ "); }
QString FilingMarker() { return QStringLiteral(" В КНИГУ "); }

QString Line(const QString &from, const QString &to, const QDateTime &when, const QString &marker,
             const QLocale &locale) {
    return from + QLatin1Char(';') + to + QLatin1Char(';') + stamp(when, locale) + QLatin1Char(';') + marker +
           QLatin1Char(';');
}

// The path bytes go in untouched, whatever their encoding; only stamp and marker are encoded as
// UTF-8. The closing ";" is needed, because Fields counts only what a ";" ends.
QByteArray LineBytes(const QByteArray &from, const QByteArray &to, const QDateTime &when, const QString &marker,
                     const QLocale &locale) {
    return from + ';' + to + ';' + stamp(when, locale).toUtf8() + ';' + marker.toUtf8() + ';';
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

// What follows the last ";" is not a field: "a;b;c" gives a and b. A line from LineBytes gives
// four fields, more when a path holds ";".
QList<QByteArray> Fields(const QByteArray &line) {
    QList<QByteArray> fields;
    qsizetype start = 0;
    for (qsizetype i = line.indexOf(';'); i >= 0; i = line.indexOf(';', start)) {
        fields << line.mid(start, i - start);
        start = i + 1;
    }
    return fields;
}

QString LineText(const QByteArray &line, bool *exact) {
    if (NativeNames::IsPlain(line)) {
        if (exact)
            *exact = true;
        return QString::fromUtf8(line);
    }
    const QList<QByteArray> fields = Fields(line);
    if (!endsWithUtf8Marker(fields))
        return TextFiles::DecodeOwnLine(line, exact);
    // The display form need not turn back into the same bytes, so KeptBytes must hold on to the
    // raw line.
    if (exact)
        *exact = false;
    QString text;
    for (const QByteArray &field : fields)
        text += NativeNames::Display(field) + QLatin1Char(';');
    return text + NativeNames::Display(line.mid(line.lastIndexOf(';') + 1));
}

// A line that decodes exactly is carried on as UTF-8, and any other keeps its bytes, so its paths
// still name the same files.
QByteArray KeptBytes(const QByteArray &line) {
    bool exact = true;
    const QString text = LineText(line, &exact);
    return exact ? text.toUtf8() : line;
}

QString MarkerOf(const QByteArray &line) {
    const QList<QByteArray> fields = Fields(line);
    if (fields.isEmpty())
        return QString();
    const QString last = TextFiles::DecodeOwnLine(fields.last());
    for (const QString &m : {DeleteMarker(), RestoreMarker(), FilingMarker()})
        if (last == m)
            return m;
    return QString();
}

// With fields a, b, c, stamp, marker there are three path pieces and two cuts: "a" to "b;c", and
// "a;b" to "c".
QList<Cut> Cuts(const QByteArray &line) {
    const QList<QByteArray> f = Fields(line);
    if (f.size() < 2)
        return {};
    if (f.size() <= 4)
        return {Cut{f[0], f[1]}};
    // The last two fields are the stamp and the marker; the paths hold the rest.
    const qsizetype paths = f.size() - 2;
    QList<Cut> cuts;
    for (qsizetype k = 1; k < paths; ++k)
        cuts << Cut{joinFields(f, 0, k), joinFields(f, k, paths)};
    return cuts;
}

// lstat does not follow a symbolic link, so a link whose target is gone still counts as occupying
// the place.
bool PathExists(const QByteArray &path) {
    struct stat st;
    return !path.isEmpty() && ::lstat(path.constData(), &st) == 0;
}

bool IsFile(const QByteArray &path) {
    struct stat st;
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

namespace {
// The only cut of the line, or else the only one for which fits holds.
bool uniqueCut(const QByteArray &line, RestoreJournal::Cut *cut,
               const std::function<bool(const RestoreJournal::Cut &)> &fits) {
    const QList<RestoreJournal::Cut> cuts = RestoreJournal::Cuts(line);
    // A line that can be read in only one way is accepted without asking fits, even when its files
    // are gone.
    if (cuts.size() == 1) {
        *cut = cuts[0];
        return true;
    }
    int found = 0;
    for (const RestoreJournal::Cut &c : cuts) {
        if (fits(c)) {
            *cut = c;
            ++found;
        }
    }
    // When several cuts fit, *cut holds the last of them, so a caller must not use it after false.
    return found == 1;
}
}  // namespace

bool RestoreCut(const QByteArray &line, Cut *cut, const Exists &isFile, const Exists &exists) {
    return uniqueCut(line, cut, [&](const Cut &c) { return isFile(c.to) && !exists(c.from); });
}

bool RestoredCut(const QByteArray &line, Cut *cut, const Exists &isFile, const Exists &exists) {
    return uniqueCut(line, cut, [&](const Cut &c) { return isFile(c.from) && !exists(c.to); });
}

// True needs a source still there and no target under any cut. With both gone, or a target
// present, the line stays in the journal.
bool MoveNeverHappened(const QByteArray &line, const Exists &exists) {
    // A restore line names the original place first as well, so its move ran from the second path
    // to the first.
    const bool back = MarkerOf(line) == RestoreMarker();
    bool stillThere = false;
    for (const Cut &c : Cuts(line)) {
        const QByteArray &source = back ? c.to : c.from;
        const QByteArray &target = back ? c.from : c.to;
        if (exists(target))
            return false;
        stillThere = stillThere || exists(source);
    }
    return stillThere;
}

bool Read(const QString &path, QList<QByteArray> &lines, bool *lastOpen, QString *error) {
    lines.clear();
    *lastOpen = false;
    QFile f(path);
    // A journal not yet written is an empty one, not an error.
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Left in, the byte order mark would become part of the first line's path.
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    for (const QByteArray &line : TextFiles::SplitRawLines(bytes, lastOpen))
        lines << KeptBytes(line);
    return true;
}

bool FinishCutShortMove(const QByteArray &line, const Exists &exists) {
    const bool back = MarkerOf(line) == RestoreMarker();
    for (const Cut &c : Cuts(line)) {
        const QByteArray &source = back ? c.to : c.from;
        const QByteArray &target = back ? c.from : c.to;
        // Both ends present can mean a copy was made but its source not yet removed; the source
        // goes only if RemoveIdenticalSource accepts the pair.
        if (exists(source) && exists(target) && FileMove::RemoveIdenticalSource(source, target))
            return true;
    }
    return false;
}

bool Settle(const QString &path, QList<QByteArray> &lines, bool lastOpen, const Exists &exists, QString *error) {
    if (!lastOpen || lines.isEmpty())
        return true;
    if (MoveNeverHappened(lines.last(), exists)) {
        lines.removeLast();
        return TextFiles::WriteWhole(path, joined(lines), error, true);
    }
    // The result does not matter here: the line is kept either way and only needs its line break.
    FinishCutShortMove(lines.last(), exists);
    return TextFiles::Append(path, "\r\n", true, error);
}

// The line goes in without a line break, and that gap marks a move under way until Confirm closes
// it. The list from lines must not hold the new line yet, or a whole write would put it in twice.
bool Begin(const QString &path, const QByteArray &line, const Lines &lines, QString *error) {
    const QByteArray native = QFile::encodeName(path);
    bool ok;
    // Appending after a line still open would run the two together, so that case is written whole
    // from the list.
    if (sameAsLastWritten(native) && !lastWritten().open)
        ok = TextFiles::Append(path, line, true, error);
    else
        ok = TextFiles::WriteWhole(path, joined(lines()) + line, error, true);
    remember(native, ok, true);
    return ok;
}

void Confirm(const QString &path) {
    const QByteArray native = QFile::encodeName(path);
    if (sameAsLastWritten(native) && lastWritten().open)
        remember(native, TextFiles::Append(path, "\r\n", false), false);
    else
        remember(native, false, false);
}

// The list never received the line written ahead, so writing the list out whole is what removes
// it.
bool Withdraw(const QString &path, const Lines &lines, QString *error) {
    const bool ok = TextFiles::WriteWhole(path, joined(lines()), error, true);
    remember(QFile::encodeName(path), ok, false);
    return ok;
}

bool Clear(const QString &path, QString *error) {
    const bool ok = TextFiles::WriteWhole(path, QByteArray(), error, true);
    // The emptied file is remembered as closed, so the next Begin can simply append.
    remember(QFile::encodeName(path), ok, false);
    return ok;
}

}  // namespace RestoreJournal
