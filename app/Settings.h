#pragma once
// Reading the settings file ops.txt: values by key and whole numbers.
#include <QString>
#include <QStringList>

// The settings file ops.txt: "key=value" lines.
namespace Settings {

// The value of the first line whose text before its first "=" equals the key,
// ignoring letter case; everything after that "=" unchanged. Empty when absent.
QString ValueOf(const QStringList &lines, const QString &key);
// The index of that line, or -1.
int LineOf(const QStringList &lines, const QString &key);

// A whole number as the toolkit converts it (decimal, optional sign, surrounding blanks
// allowed; "$" or "0x" hexadecimal). False when the text is not one.
bool ToInt(const QString &text, int &value);

// The folder a folder setting ("EditDir.Text", "EDirToDel.Text") names, as a path text
// (NativeNames::PathText): the very folder that ops.txt named by bytes that are not
// UTF-8 while the setting still shows the text read there, else the text shown.
QString FolderPath(const QString &key, const QString &shown);
inline QString HoldingFolder(const QString &shown) { return FolderPath(QStringLiteral("EDirToDel.Text"), shown); }
inline QString DocumentsFolder(const QString &shown) { return FolderPath(QStringLiteral("EditDir.Text"), shown); }

}  // namespace Settings
