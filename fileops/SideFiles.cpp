#include "fileops/SideFiles.h"

// Placeholder body; the delete command's side-file removal replaces it.
bool RemoveSideFiles(const QString &) { return true; }
