#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

// The ISBN database in memory: the record table (fields 2 to 6) and the key index.
class IsbnDatabase {
public:
    IsbnDatabase();
    ~IsbnDatabase();
};
