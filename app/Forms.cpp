// The seven windows of a run: made at start in their order, destroyed at the end.
#include "app/Forms.h"

#include "app/UnitTomesifter.h"
#include "browse/UnitGoToDoc.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/ScreenFit.h"

TFormTomesifter *FormTomesifter = nullptr;
TFormNewBook *FormNewBook = nullptr;
TFormHelpNewBook *FormHelpNewBook = nullptr;
TFormSpeedDir *FormSpeedDir = nullptr;
TFormGoToDoc *FormGoToDoc = nullptr;
TFormChangeNameFile *FormChangeNameFile = nullptr;
TFormBN *FormBN = nullptr;

void CreateForms() {
    ScreenFit::Install();
    FormTomesifter = new TFormTomesifter;
    FormTomesifter->FormCreate();
    FormNewBook = new TFormNewBook;
    FormHelpNewBook = new TFormHelpNewBook;
    FormSpeedDir = new TFormSpeedDir;
    FormNewBook->SetHelperWindows(FormSpeedDir, FormHelpNewBook);
    FormGoToDoc = new TFormGoToDoc;
    FormChangeNameFile = new TFormChangeNameFile;
    FormBN = new TFormBN;
    FormTomesifter->TakeDialogs(FormNewBook, FormChangeNameFile, FormBN, FormGoToDoc);
}

void DestroyForms() {
    if (FormTomesifter)
        FormTomesifter->FormDestroy();
    delete FormBN;
    delete FormChangeNameFile;
    delete FormGoToDoc;
    delete FormSpeedDir;
    delete FormHelpNewBook;
    delete FormNewBook;
    delete FormTomesifter;
    FormBN = nullptr;
    FormChangeNameFile = nullptr;
    FormGoToDoc = nullptr;
    FormSpeedDir = nullptr;
    FormHelpNewBook = nullptr;
    FormNewBook = nullptr;
    FormTomesifter = nullptr;
}
