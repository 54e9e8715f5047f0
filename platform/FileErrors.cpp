// Russian words for the reasons of failed file operations.
#include "platform/FileErrors.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {
// Turns error numbers and byte counts into Russian phrases for messages. SystemReason chooses a
// phrase without a full stop, and ReasonLine wraps such a phrase in a sentence and adds the stop.
// The class holds no data: it only lends the free functions below a tr() with its own translation
// context.
class FileErrors {
    Q_DECLARE_TR_FUNCTIONS(FileErrors)
};
}  // namespace

QString SystemReason(int code) {
    switch (code) {
    case EEXIST:
    case ENOTEMPTY:
        return FileErrors::tr("в папке назначения уже есть файл с таким именем");
    case ENOSPC:
        return FileErrors::tr("на диске не осталось места");
    case EDQUOT:
        return FileErrors::tr("исчерпана дисковая квота");
    case EACCES:
        return FileErrors::tr("нет прав доступа");
    case EPERM:
        return FileErrors::tr("операция не разрешена (нет прав, или файл либо папка защищены от изменений)");
    case EROFS:
        return FileErrors::tr("файловая система доступна только для чтения");
    case ENAMETOOLONG:
        return FileErrors::tr("слишком длинное имя файла или пути");
    case ENOENT:
        return FileErrors::tr("файл или папка не найдены");
    case ENOTDIR:
        return FileErrors::tr("часть пути — не папка");
    case EISDIR:
        return FileErrors::tr("на этом месте папка, а не файл");
    case EBUSY:
    case ETXTBSY:
        return FileErrors::tr("файл или папка заняты другой программой");
    case EIO:
        return FileErrors::tr("ошибка чтения или записи на диске");
    case EFBIG:
        return FileErrors::tr("файл слишком велик для файловой системы назначения");
    case ELOOP:
        return FileErrors::tr("в пути слишком много символических ссылок или они замкнуты в круг");
    case EMLINK:
        return FileErrors::tr("в папке слишком много ссылок");
    case EMFILE:
    case ENFILE:
        return FileErrors::tr("открыто слишком много файлов");
    case ENOMEM:
        return FileErrors::tr("не хватает памяти");
    case EINVAL:
        return FileErrors::tr("недопустимое имя или действие");
    case EXDEV:
        return FileErrors::tr("файл нельзя перенести на другой диск");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
        return FileErrors::tr("сетевой диск недоступен");
    default:
        break;
    }
    // The symbol is null for a number the C library does not know, hence the "?". EPIPE, which has
    // no case above, gives "системная ошибка EPIPE (32)" on Linux; 9999 gives "системная ошибка ?
    // (9999)".
    const char *name = ::strerrorname_np(code);
    return FileErrors::tr("системная ошибка %1 (%2)")
        .arg(name ? QString::fromLatin1(name) : QStringLiteral("?"))
        .arg(code);
}

QString ReasonLine(const QString &reason) {
    return FileErrors::tr("Причина: %1.").arg(reason);
}

QString BytesCount(qint64 n) {
    // "1 байт", "21 байт", "5 байт", "12 байт", but "2 байта", "23 байта".
    const qint64 last = n % 10, last2 = n % 100;
    // The last digit decides unless the last two are 12 to 14: 102 leaves 2 and 2, so few is true;
    // 112 leaves 2 and 12, so it is false. A negative n has no positive remainder, so it is never
    // few and reads "0 байт".
    const bool few = last >= 2 && last <= 4 && (last2 < 12 || last2 > 14);
    // The two Russian forms are two texts, each with the translation's own plural forms.
    const int count = n < 0 ? 0 : n > INT_MAX ? INT_MAX : int(n);
    // The count both replaces %n and selects the plural form within a translation; few only
    // selects which source text is looked up.
    return few ? FileErrors::tr("%n байта", nullptr, count) : FileErrors::tr("%n байт", nullptr, count);
}
