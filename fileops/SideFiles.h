#pragma once
// The side files that other tools leave beside a document.
#include <QByteArray>

// Deletes the side files of a document (its path as the file system's bytes, followed
// by a suffix of SideFileNames). True when every one that existed was deleted, or none
// existed.
bool RemoveSideFilesNative(const QByteArray &documentFullPath);
