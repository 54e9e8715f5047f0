#pragma once
// The side files that other tools leave beside a document.
#include <QByteArray>
#include <QString>

// Deletes the side files of a document (full path + ".info", ".txt", ".ISBN",
// ".NameBook"). True when every one that existed was deleted, or none existed.
bool RemoveSideFiles(const QString &documentFullPath);
// The same for the document's path as the file system's bytes.
bool RemoveSideFilesNative(const QByteArray &documentFullPath);
