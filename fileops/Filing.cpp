// Filing the current document into a book folder.
#include "app/UnitTomesifter.h"

void TFormTomesifter::FileIntoBookFolder() {}
void TFormTomesifter::OpenNewBookWith(const QString &) {}
void TFormTomesifter::SpeedButtonNewDocClick() { FileIntoBookFolder(); }
