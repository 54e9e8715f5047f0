#include "platform/FileMove.h"

// Placeholder body; the mover replaces it.
bool MoveFileNoReplace(const QString &, const QString &, QString *error) {
    if (error)
        *error = QStringLiteral("not implemented");
    return false;
}
