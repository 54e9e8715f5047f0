#pragma once
// The window-free rules of the New-book dialog's name entry.
#include <QString>

// A proposed book name made usable as a folder name; "blank_name" when nothing is left.
QString CleanBookName(const QString &text);

// "Имя &файла": the name proposed by the document's file name (the part after the
// separator, without its extension; the whole file name when nothing else is left).
QString NameFromFileName(const QString &fullNameFile, bool findRazd, const QString &razdel);

// "Имя П&апки": the next name down the document's folder path (subDirFile is the
// folder part of its list entry, "/A/B/").
QString NameFromFolderStep(const QString &name, const QString &subDirFile);

// "Пр&еоб.": every "." and then every "_" made a space.
QString ReworkName(const QString &name);

// "Из &буфера": the clipboard text with every CR LF made one space.
QString NameFromClipboardText(const QString &clipboardText);

// The dialog's caption for the typed name; root is null when no root folder is selected.
QString NameLengthsCaption(const QString &root, const QString &name, const QString &nameFileInBook);

// The length in bytes of UTF-8 of the longest folder name that the typed book name
// makes (its parts between "/" and "\"), to be held against the file system's limit.
int LongestPartBytes(const QString &name);
