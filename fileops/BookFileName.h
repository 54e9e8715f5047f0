#pragma once
#include <QString>

#include <optional>

// The window-free rules of filing a document into a book folder: the file name it
// takes there and the folder it goes to.

// The file name after the first occurrence of the separator (when asked for and
// present); otherwise the name unchanged.
QString NameAfterSeparator(const QString &fileName, bool useSeparator, const QString &separator);

// The extension: from the last "." of the name on, empty when it has none.
QString FileExtension(const QString &fileName);

// The name a document takes in its book folder: NameAfterSeparator, or the whole file
// name when nothing but an extension would be left.
QString TargetFileName(const QString &fileName, bool useSeparator, const QString &separator);

// Every run of spaces made one space.
QString CollapseSpaces(const QString &text);

// Trimmed, every character but Latin and Cyrillic letters and the space made a space,
// spaces collapsed; may begin or end with one space.
QString KeepLettersOnly(const QString &text);

// "Именем файла сделать первые буквы слов": the first letters of the book folder's
// words with the current name's extension; nothing when no letter is found.
std::optional<QString> FileNameFromFirstLetters(const QString &bookFolderPath, const QString &currentName);

// "Именем файла сделать ISBN": what follows "ISBN" in the book folder's name with the
// current name's extension; nothing when the name holds no "ISBN".
std::optional<QString> FileNameFromIsbn(const QString &bookFolderPath, const QString &currentName);

// The book folder for a root folder and a typed name: root, "/", the trimmed name
// without one final ".". insideRoot tells whether every path component of the name
// is a real name (not empty, "." or ".."), so that the folder stays under the root.
QString BookFolderPath(const QString &root, const QString &name, bool *insideRoot = nullptr);

// Whether a file name typed in the correction dialog names a file of the book folder
// itself: not empty, not "." or "..", without "/".
bool IsPlainFileName(const QString &name);
