#pragma once
// The keys of the filing dialogs that act in every keyboard layout, and their help lines.
#include <QKeyCombination>
#include <QStringList>

#include <vector>

// One key of a dialog: the key with the modifiers it needs, the dialog's action for it
// and the help text naming that action. A range stands for count keys in a row (Ctrl+1
// to Ctrl+9), the action getting the place of the key pressed.
//
// Only keys that are the same in every layout belong here: function keys, Enter, Esc,
// Insert, digits with Ctrl. A letter is matched by the symbol the layout gives it, so
// an accelerator written with a Cyrillic letter does nothing in a Latin layout and the
// reverse; the captions keep their Cyrillic accelerators beside these keys.
struct DialogKey {
    QKeyCombination key;
    int action;
    const char *text;  // translated in the context "DialogKeys"
    int count = 1;
};
using DialogKeyTable = std::vector<DialogKey>;

// The entry of the table for a key press, or nullptr. Only the modifiers in examined
// are compared (the keypad flag never is; the keypad's Enter is Enter); *place is the key's place in a range.
const DialogKey *FindDialogKey(const DialogKeyTable &table, int key, Qt::KeyboardModifiers modifiers,
                               Qt::KeyboardModifiers examined, int *place = nullptr);

// The key as the help writes it: "Shift+F4", "Enter", "Esc", "Ctrl+1 … Ctrl+9".
QString DialogKeyName(const DialogKey &key);
// " key - text", one line for each entry, in the table's order.
QStringList DialogKeyHelpLines(const DialogKeyTable &table);

// The New-book dialog's keys besides those its help has always listed (Enter,
// Shift+Enter, Esc, F1 to F9, F11). Ctrl with a digit is the name proposals' alone.
namespace NewBookKeys {
enum Action {
    Help,
    QuickRoots,
    FocusRoots,
    FocusBooks,
    FocusFiles,
    ToggleFilter,
    ToggleTransparency,
    Rework,
    FromFileName,
    FromFolder,
    PreviousName,
    FuzzySearch,
    ExactSearch,
    Bookmark,
    TakeLine,  // Enter in the book list: the line becomes the name
    OpenFile,  // Enter in the file list: the file opens
    TakeProposal,    // Ctrl+1 ... Ctrl+9: that proposal's name and root folder
    FocusProposals,  // Ctrl+0: into the proposals (the arrows take them)
    FileProposal,    // Enter in the proposals: that one taken, and filed
};
const DialogKeyTable &Table();
}  // namespace NewBookKeys

// The best-name window's keys.
namespace BestNameKeys {
enum Action { Accept, Refuse, View, AcceptLine, Transparent, Opaque };
const DialogKeyTable &Table();
}  // namespace BestNameKeys

// The file-name correction dialog's keys.
namespace ChangeNameKeys {
enum Action { Accept, KeepName, StopFiling, NameFromIsbn, NameFromFirstLetters };
const DialogKeyTable &Table();
}  // namespace ChangeNameKeys
