#include "names/IsbnDatabase.h"

IsbnDatabase::IsbnDatabase() = default;
IsbnDatabase::~IsbnDatabase() = default;
