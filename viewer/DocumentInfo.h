#pragma once
// What the viewer tells of the document shown besides its pages: its outline and its
// information (size, format, title, author, producer, date), read off the window's thread.
#include "viewer/DocumentOutline.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>

struct DocumentInfo {
    QString path;
    QString format;  // as people write it: "PDF", "DjVu", "PNG"
    qint64 size = -1;
    QString title, author, producer;
    QDateTime created;
    Outline outline;
    bool outlineRead = false;  // false: the format has no outline, or it could not be read
};

// Reads the file's information and outline (the format's text and outline readers, by
// the format table); the parts not yet read are left empty once cancel is set.
DocumentInfo ReadDocumentInfo(const QString &path, const std::atomic<bool> &cancel);

// A program that reads its documents in a helper process (the window) reads their
// information through this, in place of the readers linked in. nullptr: those.
using DocumentInfoReader = DocumentInfo (*)(const QString &path, const std::atomic<bool> &cancel);
void SetDocumentInfoReader(DocumentInfoReader read);

// The information panel's lines, "name: value", the ones without a value left out; the
// lines a caller adds (the ISBNs found, the copies in the library), each under its heading.
QStringList DocumentInfoLines(const DocumentInfo &info, int pageCount,
                              const QList<QPair<QString, QString>> &added);
