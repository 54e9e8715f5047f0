// ISBN tab, name suggestions and text intake handlers of the main window.
#include "app/UnitTomesifter.h"

#include <QDragEnterEvent>
#include <QDropEvent>

void TFormTomesifter::ButtonGetNBazaISBNClick() {}
void TFormTomesifter::ButtonLoadInMemClick() {}
void TFormTomesifter::ButtonPoiskIsbnClick() {}
void TFormTomesifter::SpeedButtonShISBNClick() {}
void TFormTomesifter::LoadNameSuggestions(const QString &) {}
void TFormTomesifter::SpeedButtonYesNBClick() {}
void TFormTomesifter::SpeedButtonNewDocAndCopyTextClick() {}
void TFormTomesifter::SpeedButtonAddDropTextClick() {}
void TFormTomesifter::SpeedButtonAddToEditDropTextClick() {}
void TFormTomesifter::EditDropTextDblClick() {}
void TFormTomesifter::DropText(const QString &) {}
void TFormTomesifter::dragEnterEvent(QDragEnterEvent *event) { event->ignore(); }
void TFormTomesifter::dragMoveEvent(QDragMoveEvent *event) { event->ignore(); }
void TFormTomesifter::dropEvent(QDropEvent *event) { event->ignore(); }
