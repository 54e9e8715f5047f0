// Scan, display and navigation handlers of the main window.
#include "app/UnitTomesifter.h"

void TFormTomesifter::RescanDocuments() {}
void TFormTomesifter::SpeedButtonRefreshDirClick() {}
void TFormTomesifter::ShowCurrentDocument() {}
void TFormTomesifter::NextDocument() {}
void TFormTomesifter::PrevDocument() {}
void TFormTomesifter::LBFilesClick() { ShowCurrentDocument(); }
void TFormTomesifter::SpeedButtonNextFileClick() { NextDocument(); }
void TFormTomesifter::SpeedButtonPrevFileClick() { PrevDocument(); }
void TFormTomesifter::SpeedButtonGoToClick() {}
void TFormTomesifter::SpeedButtonOpenFileNewWinClick() {}
void TFormTomesifter::SpeedButtonCFilesClick() {}
