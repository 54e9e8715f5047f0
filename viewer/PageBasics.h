#pragma once
// What the viewer and the command line know of a document before any page source is
// loaded: why it cannot be shown, and the pixel size of a page (its format: DocumentFormats.h).
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

enum class OpenFailure {
    None,
    Missing,      // no file at the path
    Unsupported,  // a type without a page source
    Damaged,      // a known type that cannot be read
    Denied,       // a file that may not be read (its permissions)
    Password,     // an archive whose files are encrypted
};

// The short Russian sentence that the viewer shows for a failure.
QString OpenFailureText(OpenFailure failure);

// Whether path names a plain file that can be opened to read: None, Missing (nothing
// there, or a folder, a pipe or a device in the document's place, which are never
// opened) or Denied.
OpenFailure CheckReadableFile(const QString &path);

// The pixel size of a page rendered width pixels wide (at least 1 x 1).
QSize PageSizeForWidth(const QSizeF &points, int width);

// A reader of type S (a page source, a text layer) opened by its Open(path, error), or
// nullptr.
template <class S>
std::unique_ptr<S> OpenAs(const QString &path, QString *error) {
    auto opened = std::make_unique<S>();
    if (!opened->Open(path, error))
        return nullptr;
    return opened;
}
