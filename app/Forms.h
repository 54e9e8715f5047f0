#pragma once
#include <functional>

// The global pointers to the seven windows of a run.
class TFormTomesifter;
class TFormNewBook;
class TFormHelpNewBook;
class TFormSpeedDir;
class TFormGoToDoc;
class TFormChangeNameFile;
class TFormBN;

// The seven windows of a run, kept to the end: the main window first, then its six
// dialogs (null until they are made).
extern TFormTomesifter *FormTomesifter;
extern TFormNewBook *FormNewBook;
extern TFormHelpNewBook *FormHelpNewBook;
extern TFormSpeedDir *FormSpeedDir;
extern TFormGoToDoc *FormGoToDoc;
extern TFormChangeNameFile *FormChangeNameFile;
extern TFormBN *FormBN;

// Creates the seven windows in their order; the main window's start-up runs on creation.
void CreateForms();
// The same in two steps: the main window (its start-up included), then the six
// dialogs, handed to it. The second step does nothing once they are made.
void CreateMainForm();
void CreateDialogs();
// The dialogs made once the main window has drawn its first frame, so that its first
// frame waits for nothing it does not show; a key, click or drop that comes sooner
// makes them first, before it is handled. Then runs then, if given.
void CreateDialogsAfterFirstFrame(std::function<void()> then = {});
// Destroys them again (the main window first, which runs its shutdown if not yet run).
void DestroyForms();
