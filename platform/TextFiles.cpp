// Reading and writing the program's text files (UTF-8 or Windows-1251).
#include "platform/TextFiles.h"

#include "platform/Cp1251.h"
#include "platform/NativeNames.h"
#include "platform/StepSeam.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace TextFiles {

// The choice is made for the whole text: a single sequence that is not valid UTF-8 sends all of it
// through Windows-1251. Stateless makes a character cut off at the end an error too, instead of
// one waiting for more bytes.
QString DecodeExternal(const QByteArray &bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        // A byte order mark left in place would become part of the first line.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        return text;
    }
    return Cp1251::DecodeText(bytes);
}

// CR LF, a lone CR and a lone LF each end one line. "a\r\n\nb" gives "a", "" and "b"; a break at
// the very end adds no empty line, and an empty text gives no lines.
QStringList SplitLines(const QString &text) {
    QStringList lines;
    const int n = text.size();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// The rule of SplitLines() on undecoded bytes, possible because CR and LF never occur inside a
// longer UTF-8 character. lastOpen tells whether the last line lacks its break: true for "a\nb",
// false for "a\n" and for empty input.
QList<QByteArray> SplitRawLines(const QByteArray &bytes, bool *lastOpen) {
    QList<QByteArray> lines;
    const qsizetype n = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (lastOpen)
        *lastOpen = start < n;
    if (start < n)
        lines.append(bytes.mid(start));
    return lines;
}

// Decides line by line, so one file may mix both encodings. exact becomes false when the text
// cannot stand for the bytes.
QString DecodeOwnLine(const QByteArray &line, bool *exact) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (exact)
        *exact = true;
    if (!utf8.hasError())
        return text;
    // 0x98 is the one byte Windows-1251 assigns no character, so a line holding it cannot be
    // rebuilt from its text.
    if (exact)
        *exact = !line.contains('\x98');
    return Cp1251::DecodeText(line);
}

OwnLine ReadOwnLine(const QByteArray &line) {
    bool exact = true;
    OwnLine out{DecodeOwnLine(line, &exact), QByteArray()};
    // An exact line is carried on as UTF-8, so a Windows-1251 line changes encoding when written
    // back: the byte C0 becomes D0 90. Any other line keeps its own bytes.
    out.bytes = exact ? out.text.toUtf8() : line;
    return out;
}

namespace {
bool readWhole(const QString &path, QByteArray &bytes, QString *error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    bytes = f.readAll();
    // readAll() returns what it got even when reading failed midway; without this test a part
    // would pass for the whole file.
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}
}  // namespace

// A line that names a folder as it stands keeps its bytes. ReadOwnLine() could turn them into
// UTF-8, and they would then name another folder.
OwnLine ReadFolderLine(const QByteArray &line) {
    if (!NativeNames::IsPlain(line) && NativeNames::IsFolder(line))
        return OwnLine{NativeNames::Display(line), line};
    return ReadOwnLine(line);
}

bool ReadRawLines(const QString &path, QList<QByteArray> &lines, QString *error) {
    QByteArray bytes;
    if (!readWhole(path, bytes, error))
        return false;
    if (bytes.startsWith("\xef\xbb\xbf"))
        bytes.remove(0, 3);
    lines = SplitRawLines(bytes);
    return true;
}

// The caller's list is cleared only after the read succeeded, so a failure leaves it as it was.
bool ReadOwnLines(const QString &path, QList<OwnLine> &lines, QString *error) {
    QList<QByteArray> raw;
    if (!ReadRawLines(path, raw, error))
        return false;
    lines.clear();
    for (const QByteArray &line : raw)
        lines.append(ReadOwnLine(line));
    return true;
}

bool ReadLines(const QString &path, QStringList &lines, QString *error) {
    QByteArray bytes;
    if (!readWhole(path, bytes, error))
        return false;
    lines = SplitLines(DecodeExternal(bytes));
    return true;
}

namespace {
// Reads errno, so it has to come before any call that may change it, such as close().
QString systemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// The folder's entry for a file just renamed into it, on disk.
bool syncFolderOf(const QByteArray &native, QString *error) {
    // "/a/b" gives "/a", "/a" gives "/", and a bare name gives the working directory.
    const int slash = native.lastIndexOf('/');
    const QByteArray dir = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // EINVAL comes from file systems that cannot sync a folder, and is not counted as a failure.
    if (fd < 0 || (StepSeam::Fsync(fd, dir) != 0 && errno != EINVAL)) {
        if (error)
            *error = systemError();
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}
}  // namespace

// QSaveFile writes a temporary file and renames it over path at commit(), so until then the old
// content stands. The bytes are synced before the rename, or a power cut could leave the new name
// without its content.
bool WriteWhole(const QString &path, const QByteArray &bytes, QString *error, bool syncFolder) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // flush() hands Qt's buffer to the system first; fsync() alone would miss what is still in it.
    if (f.write(bytes) != bytes.size() || !f.flush() || StepSeam::Fsync(f.handle(), QFile::encodeName(path)) != 0) {
        if (error)
            *error = f.errorString().isEmpty() ? systemError() : f.errorString();
        f.cancelWriting();
        return false;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // A false from here means the new content is already in place, but its folder entry is not
    // known to be on disk.
    return !syncFolder || syncFolderOf(QFile::encodeName(path), error);
}

// The last line gets its break too, so empty lines at the end survive a reading by SplitLines().
bool WriteLinesUtf8(const QString &path, const QStringList &lines, QString *error) {
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return WriteWhole(path, bytes, error);
}

bool WriteRawLines(const QString &path, const QList<QByteArray> &lines, QString *error) {
    QByteArray bytes;
    for (const QByteArray &line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return WriteWhole(path, bytes, error);
}

// Adds to the file in place, unlike WriteWhole(): a failure midway leaves the bytes already
// written. O_APPEND puts each write at the current end, even if another process has added to the
// file meanwhile.
bool Append(const QString &path, const QByteArray &bytes, bool sync, QString *error) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = systemError();
        return false;
    }
    const char *p = bytes.constData();
    qsizetype left = bytes.size();
    // write() may take fewer bytes than asked; the loop goes on from where it stopped.
    while (left > 0) {
        const ssize_t w = ::write(fd, p, static_cast<size_t>(left));
        if (w < 0) {
            // Interrupted by a signal before anything was written, so the same piece is tried
            // again.
            if (errno == EINTR)
                continue;
            if (error)
                *error = systemError();
            ::close(fd);
            return false;
        }
        p += w;
        left -= w;
    }
    StepSeam::Reach("written", native);
    if (sync && StepSeam::Fsync(fd, native) != 0) {
        if (error)
            *error = systemError();
        ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace TextFiles
