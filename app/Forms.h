#pragma once
// The global pointers to the seven windows of a run.
class TFormTomesifter;
class TFormNewBook;
class TFormHelpNewBook;
class TFormSpeedDir;
class TFormGoToDoc;
class TFormChangeNameFile;
class TFormBN;

// The seven windows of a run, created at start in this order and kept to the end.
extern TFormTomesifter *FormTomesifter;
extern TFormNewBook *FormNewBook;
extern TFormHelpNewBook *FormHelpNewBook;
extern TFormSpeedDir *FormSpeedDir;
extern TFormGoToDoc *FormGoToDoc;
extern TFormChangeNameFile *FormChangeNameFile;
extern TFormBN *FormBN;

// Creates the seven windows in their order; the main window's start-up runs on creation.
void CreateForms();
// Destroys them again (the main window first, which runs its shutdown if not yet run).
void DestroyForms();
