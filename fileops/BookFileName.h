#pragma once
// The window-free rules of filing a document into a book folder: the file name it
// takes there and the folder it goes to.
#include <QString>
#include <QStringList>

#include <optional>

// The name a document takes in its book folder: NameAfterSeparator, or the whole file
// name when nothing but an extension would be left.
QString TargetFileName(const QString &fileName, bool useSeparator, const QString &separator);

// Trimmed, every character but Latin and Cyrillic letters and the space made a space,
// spaces collapsed; may begin or end with one space.
QString KeepLettersOnly(const QString &text);

// "Именем файла сделать первые буквы слов": the first letters of the book folder's
// words with the current name's extension; nothing when no letter is found.
std::optional<QString> FileNameFromFirstLetters(const QString &bookFolderPath, const QString &currentName);

// "Именем файла сделать ISBN": what follows "ISBN" in the book folder's name with the
// current name's extension; nothing when the name holds no "ISBN".
std::optional<QString> FileNameFromIsbn(const QString &bookFolderPath, const QString &currentName);

// Whether every part is a real name (not empty, "." or ".."), so that the folders
// stay under the root.
bool PartsStayInside(const QStringList &parts);

// The book folder for a root folder and a typed name: root, "/" and the name's parts
// joined by "/". insideRoot tells whether the parts stay under the root.
QString BookFolderPath(const QString &root, const QString &name, bool *insideRoot = nullptr);

// Whether a file name typed in the correction dialog names a file of the book folder
// itself: not empty, not "." or "..", without "/".
bool IsPlainFileName(const QString &name);
