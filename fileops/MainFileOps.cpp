// Release, delete and restore-journal handlers of the main window.
#include "app/UnitTomesifter.h"

void TFormTomesifter::ReleaseDocument() {}
void TFormTomesifter::DeleteCurrentDocument() {}
void TFormTomesifter::SpeedButtonDelFileClick() {
    CommandScope scope(this);
    if (!scope.entered())
        return;
    ReleaseDocument();
    DeleteCurrentDocument();
}
void TFormTomesifter::ListBoxRestClick() {}
void TFormTomesifter::ListBoxRestDblClick() {}
void TFormTomesifter::ButtonRestoreClick() {}
void TFormTomesifter::ButtonViewClick() {}
void TFormTomesifter::ButtonClearListRestoreClick() {}
