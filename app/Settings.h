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

}  // namespace Settings
