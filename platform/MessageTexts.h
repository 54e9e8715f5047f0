#pragma once
// The message texts that several windows show, so that each is written once.
#include <QString>

namespace MessageTexts {

// A file that could not be opened for reading, and the system's reason.
QString CannotOpenFile(const QString &path, const QString &reason);
// A file that could not be made or written, and the system's reason.
QString CannotCreateFile(const QString &path, const QString &reason);
// A typed text that should have been a whole number.
QString NotAnInteger(const QString &value);

}  // namespace MessageTexts
