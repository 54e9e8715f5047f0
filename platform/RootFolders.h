#pragma once
// The library's root folders (baza.Dir), as the Options tab lists them.
#include "platform/LineList.h"
#include "platform/NativeNames.h"

// The root folders in the order the user listed them, each by its text and bytes; a
// line reading exactly ALL is a command of the New-book dialog, not a folder. Settings
// read and write them, filing offers them, the duplicate check indexes them.
class RootFolders : public LineList {
public:
    using LineList::LineList;

    // The roots as path texts (NativeNames::PathText): what filing and the book folder
    // index work with, so that a root whose name is not UTF-8 is that very folder.
    QStringList Paths() const {
        QStringList out;
        out.reserve(Count());
        for (int i = 0; i < Count(); ++i)
            out << NativeNames::PathText(Bytes(i));
        return out;
    }
};
