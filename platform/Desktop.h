#pragma once
// Message boxes, pickers, the beep and the desktop's open, with a seam for tests.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// The program's ways of speaking to the user and the desktop. Tests queue answers
// here instead of facing a modal dialog, and read back what was said.
namespace Desktop {

// A modal message box with an OK button (the toolkit's ShowMessage).
void ShowMessage(const QString &text, QWidget *parent = nullptr);
// The toolkit's error box for an error that ended a command.
void ShowError(const QString &text, QWidget *parent = nullptr);
// A Yes/No question; true for Yes. Enter answers Yes, or No when yesByDefault is false.
bool AskYesNo(const QString &text, QWidget *parent = nullptr, bool yesByDefault = true);
// A question with answers of its own, one button each (the captions, in order): gives
// the index of the button taken. Enter takes the first; keys[i], a key such as "F2"
// (empty for none), takes button i; Escape and the close box take the last.
int AskChoice(const QString &text, const QStringList &answers, const QStringList &keys,
              QWidget *parent = nullptr);

// The system's default beep.
void Beep();

// Opens a file with the application the desktop has for its type.
void OpenWithUserApplication(const QString &path);

// The folder picker: returns the chosen folder, or the starting folder when cancelled.
QString PickFolder(QWidget *parent, const QString &caption, const QString &startFolder);
// The open-file dialog: returns the chosen file, or an empty text when cancelled.
QString PickOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                     const QString &filter);

// --- test seams ---
struct Recorder {
    QStringList messages;     // every text shown by ShowMessage, ShowError, AskYesNo, AskChoice
    QStringList opened;       // every path given to OpenWithUserApplication
    int beeps = 0;
    QStringList folderAnswers;  // answers for PickFolder, taken from the front; "" = cancel
    QStringList fileAnswers;    // answers for PickOpenFile
    QList<bool> yesNoAnswers;   // answers for AskYesNo (default: Yes)
    QList<int> choiceAnswers;   // answers for AskChoice, a button's index (default: the first)
    QStringList folderStarts;   // the starting folders the pickers were given
    QStringList captions;       // the captions the pickers were given
};
// While a recorder is installed nothing is shown: calls are recorded and answered
// from its queues. Pass nullptr to go back to real dialogs.
void InstallRecorder(Recorder *recorder);

}  // namespace Desktop
