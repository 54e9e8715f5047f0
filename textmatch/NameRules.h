#pragma once
// The rules of file and book names that filing and the New-book dialog share: the
// extension, the part after the separator, the parts of a book name and their length.
#include <QString>
#include <QStringList>

// The file name after the first occurrence of the separator (when asked for and
// present); otherwise the name unchanged.
QString NameAfterSeparator(const QString &fileName, bool useSeparator, const QString &separator);

// The extension: from the last "." of the name on, empty when it has none.
QString FileExtension(const QString &fileName);

// The text after its last "/", or the whole text when it holds none: the book name of
// a title-buffer entry.
QString LastPathPart(const QString &text);

// The folder names a typed book name stands for: trimmed, one final "." dropped,
// split at every "/" and "\", so that either nests folders.
QStringList BookNameParts(const QString &name);

// When a name is longer than the file system allows (FolderNames::kMaxNameBytes bytes
// of UTF-8), the second line of the refusal: which name and by how much; otherwise
// a null text. folder tells whether the name is a folder's or a file's.
QString NameTooLongReason(const QString &name, bool folder);

// The same for the first of the parts that is too long.
QString PartsTooLongReason(const QStringList &parts);
