#pragma once
#include <QString>

// A proposed book name made usable as a folder name; "blank_name" when nothing is left.
QString CleanBookName(const QString &text);
