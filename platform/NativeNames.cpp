// Paths as bytes and as text: display, exact bytes back, and text paths for bytes.
#include "platform/NativeNames.h"

#include "platform/Cp1251.h"
#include "platform/SideFileNames.h"
#include "platform/Utf8Sequence.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace NativeNames {

namespace {
bool ascii(const QByteArray &bytes) {
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

// The text of valid UTF-8 (which comes back as the same bytes); false for any other.
bool decodeUtf8(const QByteArray &bytes, QString &text) {
    if (ascii(bytes)) {
        text = QString::fromLatin1(bytes);
        return true;
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = utf8.decode(bytes);
    return !utf8.hasError();
}
}  // namespace

bool IsPlain(const QByteArray &bytes) {
    QString text;
    return ascii(bytes) || decodeUtf8(bytes, text);
}

namespace {
constexpr char16_t kEscape = 0xDC00;  // + the byte, for a byte that is not UTF-8

bool isEscape(const QString &text, qsizetype i) {
    const char16_t u = text[i].unicode();
    return u >= kEscape + 0x80 && u <= kEscape + 0xFF && (i == 0 || !text[i - 1].isHighSurrogate());
}
}  // namespace

QString PathText(const QByteArray &bytes) {
    QString text;
    if (decodeUtf8(bytes, text))
        return text;
    text.clear();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype n = bytes.size();
    qsizetype run = 0;  // the start of the valid UTF-8 not yet added
    for (qsizetype i = 0; i < n;) {
        if (const qsizetype len = qsizetype(Utf8::SequenceAt(p + i, size_t(n - i)))) {
            i += len;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + run, i - run);
        text += QChar(char16_t(kEscape + p[i]));
        run = ++i;
    }
    text += QString::fromUtf8(bytes.constData() + run, n - run);
    return text;
}

QByteArray PathBytes(const QString &path) {
    qsizetype i = 0;
    while (i < path.size() && !isEscape(path, i))
        ++i;
    if (i == path.size())
        return path.toUtf8();
    QByteArray out;
    qsizetype run = 0;
    for (; i < path.size(); ++i) {
        if (!isEscape(path, i))
            continue;
        out += QStringView(path).mid(run, i - run).toUtf8();
        out += char(path[i].unicode() - kEscape);
        run = i + 1;
    }
    out += QStringView(path).mid(run).toUtf8();
    return out;
}

QString Shown(const QString &path) {
    for (qsizetype i = 0; i < path.size(); ++i)
        if (isEscape(path, i))
            return Display(PathBytes(path));
    return path;
}

bool IsFolder(const QByteArray &bytes) {
    struct stat st;
    return !bytes.isEmpty() && ::stat(bytes.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

QString Display(const QByteArray &bytes) {
    QString out;
    if (decodeUtf8(bytes, out))
        return out;
    out.clear();
    qsizetype start = 0;
    for (;;) {
        const qsizetype slash = bytes.indexOf('/', start);
        const QByteArray part = bytes.mid(start, slash < 0 ? -1 : slash - start);
        QString text;
        out += decodeUtf8(part, text) ? text : Cp1251::DecodeText(part);
        if (slash < 0)
            break;
        out += QLatin1Char('/');
        start = slash + 1;
    }
    return out;
}

QByteArray BytesFor(const QString &text, const QByteArray &original) {
    for (qsizetype i = 0; i <= original.size(); ++i) {
        const QByteArray tail = original.mid(i);
        if (Display(tail) == text)
            return tail;
    }
    return text.toUtf8();
}

namespace {
QString linkFolder() {
    static std::once_flag once;
    static QTemporaryDir *dir = nullptr;
    std::call_once(once, [] {
        static QTemporaryDir made(QDir::tempPath() + QStringLiteral("/tomesifter-names-XXXXXX"));
        dir = &made;
    });
    return dir->isValid() ? dir->path() : QString();
}

// The link at "at" to target. A link already there to another target is replaced in one
// rename, never taken away first: a reader opening it at that moment (the decoder, the
// finder) must not find it missing. A link that cannot be made shows as a missing file
// where it is opened.
void link(const QByteArray &target, const QByteArray &at) {
    if (::symlink(target.constData(), at.constData()) == 0 || errno != EEXIST)
        return;
    QByteArray now(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(at.constData(), now.data(), size_t(now.size()));
    if (n > 0 && now.left(n) == target)
        return;
    const QByteArray fresh = at + ".new-" + QByteArray::number(qint64(::getpid())) + '-' +
                             QByteArray::number(quintptr(QThread::currentThreadId()));
    ::unlink(fresh.constData());
    if (::symlink(target.constData(), fresh.constData()) == 0 && ::rename(fresh.constData(), at.constData()) != 0)
        ::unlink(fresh.constData());
}
}  // namespace

QString TextPath(const QByteArray &bytes) {
    if (IsPlain(bytes))
        return QString::fromUtf8(bytes);
    const QString folder = linkFolder();
    if (folder.isEmpty())
        return Display(bytes);
    // One folder per document, so a link handed to another program keeps its target.
    const QByteArray key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16);
    const QString home = folder + QLatin1Char('/') + QString::fromLatin1(key);
    QDir().mkpath(home);
    const QByteArray name = bytes.mid(bytes.lastIndexOf('/') + 1);
    const QString shown = home + QLatin1Char('/') + Display(name);
    const QByteArray at = QFile::encodeName(shown);
    // A link's target is taken from the link's own folder.
    const QByteArray target = bytes.startsWith('/') ? bytes : QFile::encodeName(QDir::currentPath()) + '/' + bytes;
    link(target, at);
    for (const char *suffix : SideFileNames::kSuffixes)
        link(target + suffix, at + suffix);
    return shown;
}

QByteArray TargetBytes(const QString &path) {
    const QString folder = linkFolder();
    if (folder.isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return PathBytes(path);
    const QByteArray at = QFile::encodeName(path);
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(at.constData(), target.data(), size_t(target.size()));
    if (n <= 0 || n >= target.size())
        return at;
    target.truncate(n);
    return target;
}

}  // namespace NativeNames
