#include "newbook/BookName.h"

// Placeholder body; book-name entry replaces it.
QString CleanBookName(const QString &text) { return text; }
