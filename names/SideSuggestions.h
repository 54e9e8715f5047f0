#pragma once
// The name suggestions that side files beside a document hold.
#include <QList>
#include <QString>
#include <QStringList>

struct SideSuggestions {
    struct Failure {
        QString file, error;
    };
    bool anyFile = false;        // the document has at least one such side file
    QStringList names;           // their suggestions, file by file in the order of the sources
    QList<Failure> unreadable;   // the files that exist and could not be read, and why
};

// Reads the document's side files that suggest names for it: today its ".NameBook"
// file, one suggestion a line (an empty line too, "<br>" for a line break of the
// source text), in either encoding.
SideSuggestions ReadSideSuggestions(const QString &documentFullPath);
