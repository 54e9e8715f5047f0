#pragma once
// The restore journal's lines as the Restore tab lists them (RestoreList.txt).
#include "fileops/RestoreJournal.h"
#include "platform/LineList.h"

// Every journal line by its exact bytes, shown as its text; ListBoxRest shows it. The
// journal's writers (JournalAhead.h) add a line here once its move is done.
class RestoreList : public LineList {
public:
    using LineList::LineList;
    void AddLine(const QByteArray &line) { Append(RestoreJournal::LineText(line), line); }
};
