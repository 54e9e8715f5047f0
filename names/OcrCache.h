#pragma once
// The ISBNs recognised on a document's scanned pages, kept in the user's cache so that
// a document is recognised once: known by the file's size, its time and a hash of its
// first and last blocks, so that a changed file is recognised again.
#include "names/IsbnFinder.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <optional>

namespace OcrCache {

// TOMESIFTER_CACHE/ocr when that is set, else ~/.cache/tomesifter/ocr.
QString Folder();
// The document's key; empty when the file cannot be read.
QByteArray Key(const QString &path);
// What was recognised in the document of key (an empty list: nothing was found);
// nullopt for a document never recognised.
std::optional<QVector<FoundIsbn>> Read(const QByteArray &key);
// Keeps what was recognised; false when the cache cannot be written.
bool Write(const QByteArray &key, const QVector<FoundIsbn> &isbns);

}  // namespace OcrCache
