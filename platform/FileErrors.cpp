// Russian words for the reasons of failed file operations.
#include "platform/FileErrors.h"

#include <cerrno>
#include <cstring>

QString SystemReason(int code) {
    switch (code) {
    case EEXIST:
    case ENOTEMPTY:
        return QStringLiteral("в папке назначения уже есть файл с таким именем");
    case ENOSPC:
        return QStringLiteral("на диске не осталось места");
    case EDQUOT:
        return QStringLiteral("исчерпана дисковая квота");
    case EACCES:
        return QStringLiteral("нет прав доступа");
    case EPERM:
        return QStringLiteral("операция не разрешена (нет прав, или файл либо папка защищены от изменений)");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла или пути");
    case ENOENT:
        return QStringLiteral("файл или папка не найдены");
    case ENOTDIR:
        return QStringLiteral("часть пути — не папка");
    case EISDIR:
        return QStringLiteral("на этом месте папка, а не файл");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("файл или папка заняты другой программой");
    case EIO:
        return QStringLiteral("ошибка чтения или записи на диске");
    case EFBIG:
        return QStringLiteral("файл слишком велик для файловой системы назначения");
    case ELOOP:
        return QStringLiteral("в пути слишком много символических ссылок или они замкнуты в круг");
    case EMLINK:
        return QStringLiteral("в папке слишком много ссылок");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("не хватает памяти");
    case EINVAL:
        return QStringLiteral("недопустимое имя или действие");
    case EXDEV:
        return QStringLiteral("файл нельзя перенести на другой диск");
    case ESTALE:
    case ENOTCONN:
    case EHOSTDOWN:
        return QStringLiteral("сетевой диск недоступен");
    default:
        break;
    }
    const char *name = ::strerrorname_np(code);
    return QStringLiteral("системная ошибка %1 (%2)")
        .arg(name ? QString::fromLatin1(name) : QStringLiteral("?"))
        .arg(code);
}

QString ReasonLine(const QString &reason) {
    return QStringLiteral("Причина: ") + reason + QLatin1Char('.');
}

QString BytesCount(qint64 n) {
    // "1 байт", "21 байт", "5 байт", "12 байт", but "2 байта", "23 байта".
    const qint64 last = n % 10, last2 = n % 100;
    const bool few = last >= 2 && last <= 4 && (last2 < 12 || last2 > 14);
    return QString::number(n) + (few ? QStringLiteral(" байта") : QStringLiteral(" байт"));
}
