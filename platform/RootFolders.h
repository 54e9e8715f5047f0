#pragma once
// The library's root folders (baza.Dir), as the Options tab lists them.
#include "platform/LineList.h"

// The root folders in the order the user listed them, each by its text and bytes; a
// line reading exactly ALL is a command of the New-book dialog, not a folder. Settings
// read and write them, filing offers them, the duplicate check indexes them.
class RootFolders : public LineList {
public:
    using LineList::LineList;
};
