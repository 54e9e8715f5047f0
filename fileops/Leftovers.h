#pragma once
// At start: the temporaries that moves cut short left behind, removed from the holding
// folder at once and from the library's root folders, at any depth, on a thread of
// their own (a library is large; the window does not wait for it).
#include <QByteArray>
#include <QList>

void StartLeftoverSweep(const QByteArray &holdingFolder, const QList<QByteArray> &roots);
// Waits for a sweep still running (the program ends, or a test looks).
void FinishLeftoverSweep();
