#pragma once
// The program entry, shared by tomesifter and the tests that start it whole.

#include "platform/ProgramFolder.h"

// Resolves the program's folder, refuses a second instance on the same folder,
// creates the seven windows, runs the loop and tears down.
int RunTomesifter(int argc, char **argv);

// What the start makes of its hold on the program's folder (ProgramFolder::Path()),
// said in a message box when it is not plain: true when the program goes on (on a
// folder that cannot be written, read-only: ProgramFolder::SetReadOnly), false when it
// ends (another instance holds the folder, or its disk is full).
bool GoOnWith(const ProgramFolder::Hold &hold);
