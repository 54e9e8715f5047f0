// The message texts that several windows show.
#include "platform/MessageTexts.h"

namespace MessageTexts {

QString CannotOpenFile(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}

QString CannotCreateFile(const QString &path, const QString &reason) {
    return QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason);
}

QString NotAnInteger(const QString &value) {
    return QStringLiteral("'%1' is not a valid integer value").arg(value);
}

}  // namespace MessageTexts
