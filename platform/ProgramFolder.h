#pragma once
// The program's folder, where its settings and lists live.
#include <QString>
#include <QStringList>

// The program's folder holds ops.txt, baza.Dir, RestoreList.txt and Temp_wait.txt.
// It is the executable's folder unless --home DIR or TOMESIFTER_HOME names another;
// when the executable's folder cannot be written, the per-user data folder is used.
namespace ProgramFolder {

// Decides the folder from the arguments and the environment; removes "--home DIR"
// from args. Returns the folder with a trailing "/".
QString Resolve(QStringList &args, const QString &executableDir);

// The folder in force, with a trailing "/".
QString Path();
void Set(const QString &folder);

}  // namespace ProgramFolder
