// Paths as bytes and as text: display, exact bytes back, and text paths for bytes.
#include "platform/NativeNames.h"

#include "platform/Cp1251.h"
#include "platform/SideFileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <mutex>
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

// Points the link at target, replacing an older link of that name.
void link(const QByteArray &target, const QByteArray &at) {
    if (::symlink(target.constData(), at.constData()) != 0) {
        ::unlink(at.constData());
        // A link that cannot be made shows as a missing file where it is opened.
        [[maybe_unused]] const int made = ::symlink(target.constData(), at.constData());
    }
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

}  // namespace NativeNames
