#pragma once
#include <QString>

// Moves a file without ever replacing an existing one, across file systems too.
// On failure returns false, leaves the source as it was, removes any partial copy
// and sets error to the system's reason.
bool MoveFileNoReplace(const QString &source, const QString &target, QString *error = nullptr);
