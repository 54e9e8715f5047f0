// The keys of the filing dialogs that act in every keyboard layout, and their help lines.
#include "newbook/DialogKeys.h"

#include <QCoreApplication>
#include <QKeySequence>

namespace {
// Looks up a dialog's key presses in that dialog's table and turns the same table into help lines.
// The Table functions build their tables with k and keep them for the whole run. FindDialogKey
// scans in table order and gives the first entry that fits, so the order of entries decides
// between equal keys as well as the order of the help. DialogKeyHelpLines takes each key's
// spelling from DialogKeyName.
QKeyCombination k(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return QKeyCombination(modifiers, key);
}
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
}  // namespace

const DialogKey *FindDialogKey(const DialogKeyTable &table, int key, Qt::KeyboardModifiers modifiers,
                               Qt::KeyboardModifiers examined, int *place) {
    // The mask is applied to both sides of the comparison below, so dropping the flag here makes
    // Ctrl with a keypad digit equal to Ctrl with the digit above the letters.
    examined &= ~Qt::KeypadModifier;
    if (key == Qt::Key_Enter)  // the keypad's Enter is Enter
        key = Qt::Key_Return;
    for (const DialogKey &entry : table) {
        const int first = int(entry.key.key());
        // With Key_1 and a count of 9 this lets Key_1 to Key_9 through; Key_0 lies below first and
        // is passed over. With a count of 1 only the key itself fits.
        if (key < first || key >= first + entry.count)
            continue;
        // F10 and Shift+F10 are told apart only when Shift is in examined; without it the earlier
        // F10 entry answers for both.
        if ((modifiers & examined) != (entry.key.keyboardModifiers() & examined))
            continue;
        // Places count from 0: Ctrl+3 gives 2, and a single key gives 0. Nothing is written when
        // no entry fits.
        if (place)
            *place = key - first;
        // Points into the caller's table, so it is valid only as long as that table is.
        return &entry;
    }
    return nullptr;
}

QString DialogKeyName(const DialogKey &key) {
    auto name = [](QKeyCombination c) {
        switch (c.key()) {
        case Qt::Key_Return: case Qt::Key_Enter:
            // Qt spells the two keys "Return" and "Enter"; both are brought to Return and then
            // renamed, with the modifiers kept, so Shift+Return reads "Shift+Enter".
            return QKeySequence(c.keyboardModifiers() | Qt::Key_Return).toString(QKeySequence::PortableText)
                .replace(QLatin1String("Return"), QLatin1String("Enter"));
        default:
            return QKeySequence(c).toString(QKeySequence::PortableText);
        }
    };
    if (key.count <= 1)
        return name(key.key);
    // The range must be consecutive in Qt's key codes: Key_1 with a count of 9 ends at Key_1 + 8,
    // which is Key_9.
    const QKeyCombination last(key.key.keyboardModifiers(), Qt::Key(int(key.key.key()) + key.count - 1));
    return name(key.key) + QStringLiteral(" … ") + name(last);
}

QStringList DialogKeyHelpLines(const DialogKeyTable &table) {
    QStringList lines;
    // The tables hold the untranslated text, so the language in force at this call decides. Both
    // values go into one arg call, so a "%1" inside a text would not be filled in again.
    for (const DialogKey &key : table)
        lines << QStringLiteral(" %1 - %2").arg(DialogKeyName(key),
                                                QCoreApplication::translate("DialogKeys", key.text));
    return lines;
}

const DialogKeyTable &NewBookKeys::Table() {
    // Plain Return stands in three entries here, and FindDialogKey gives the first, FileProposal;
    // which list has the focus cannot be learned from the table.
    static const DialogKeyTable table = {
        {k(Qt::Key_1, Qt::ControlModifier), TakeProposal,
         QT_TRANSLATE_NOOP("DialogKeys", "взять предложенное имя 1 … 9 с его корневой папкой"), 9},
        {k(Qt::Key_0, Qt::ControlModifier), FocusProposals,
         QT_TRANSLATE_NOOP("DialogKeys", "в список предложенных имён (стрелки берут имя)")},
        {k(Qt::Key_Return), FileProposal,
         QT_TRANSLATE_NOOP("DialogKeys", "в списке предложенных имён: взять имя и создать книгу")},
        {k(Qt::Key_F1, kShift), Help, QT_TRANSLATE_NOOP("DialogKeys", "эта помощь")},
        {k(Qt::Key_F2, kShift), QuickRoots, QT_TRANSLATE_NOOP("DialogKeys", "окно быстрого выбора корневой папки")},
        {k(Qt::Key_F3, kShift), FocusRoots,
         QT_TRANSLATE_NOOP("DialogKeys", "в список корневых папок (стрелки выбирают папку)")},
        {k(Qt::Key_F4, kShift), FocusBooks,
         QT_TRANSLATE_NOOP("DialogKeys", "в список книг (результаты поиска), выделить первую строку")},
        {k(Qt::Key_Return), TakeLine,
         QT_TRANSLATE_NOOP("DialogKeys", "в списке книг: взять выделенную книгу в поле имени")},
        {k(Qt::Key_F5, kShift), FocusFiles, QT_TRANSLATE_NOOP("DialogKeys", "в список файлов книги")},
        {k(Qt::Key_Return), OpenFile, QT_TRANSLATE_NOOP("DialogKeys", "в списке файлов: открыть файл")},
        {k(Qt::Key_F6, kShift), ToggleFilter, QT_TRANSLATE_NOOP("DialogKeys", "«не показывать не подходящие»")},
        {k(Qt::Key_F7, kShift), ToggleTransparency, QT_TRANSLATE_NOOP("DialogKeys", "«Прозрач.» вкл./выкл.")},
        {k(Qt::Key_F8, kShift), Rework, QT_TRANSLATE_NOOP("DialogKeys", "«Преоб.»: точки и «_» в пробелы")},
        {k(Qt::Key_F10), FromFileName, QT_TRANSLATE_NOOP("DialogKeys", "«Имя файла»")},
        {k(Qt::Key_F10, kShift), FromFolder, QT_TRANSLATE_NOOP("DialogKeys", "«Имя Папки»")},
        {k(Qt::Key_F11, kShift), PreviousName, QT_TRANSLATE_NOOP("DialogKeys", "«предыд.»: прошлое имя")},
        {k(Qt::Key_F12), FuzzySearch, QT_TRANSLATE_NOOP("DialogKeys", "«Не чет.поиск»")},
        {k(Qt::Key_F12, kShift), ExactSearch, QT_TRANSLATE_NOOP("DialogKeys", "«Поиск»")},
        {k(Qt::Key_Insert), Bookmark, QT_TRANSLATE_NOOP("DialogKeys", "«Доб.заклад.»: добавить закладку")},
    };
    return table;
}

// Action numbers start from 0 in each dialog's enum, so an action means something only together
// with the table it came from. AcceptLine is a range: Ctrl+1 comes with place 0, Ctrl+9 with place
// 8.
const DialogKeyTable &BestNameKeys::Table() {
    static const DialogKeyTable table = {
        {k(Qt::Key_Return), Accept, QT_TRANSLATE_NOOP("DialogKeys", "«Принять (Ok)»: выделенную строку")},
        {k(Qt::Key_1, Qt::ControlModifier), AcceptLine,
         QT_TRANSLATE_NOOP("DialogKeys", "принять строку 1 … 9"), 9},
        {k(Qt::Key_Escape), Refuse, QT_TRANSLATE_NOOP("DialogKeys", "«Отказаться»")},
        {k(Qt::Key_F3), View, QT_TRANSLATE_NOOP("DialogKeys", "«Просмотр (View)»: открыть документ")},
        {k(Qt::Key_F7), Transparent, QT_TRANSLATE_NOOP("DialogKeys", "окно прозрачнее")},
        {k(Qt::Key_F8), Opaque, QT_TRANSLATE_NOOP("DialogKeys", "окно плотнее")},
    };
    return table;
}

const DialogKeyTable &ChangeNameKeys::Table() {
    static const DialogKeyTable table = {
        {k(Qt::Key_Return), Accept, QT_TRANSLATE_NOOP("DialogKeys", "«Принять (OK)»: файл получит это имя")},
        {k(Qt::Key_F4), KeepName, QT_TRANSLATE_NOOP("DialogKeys", "«Отказаться (Cancel)»: файл сохранит своё имя")},
        {k(Qt::Key_Escape), StopFiling, QT_TRANSLATE_NOOP("DialogKeys", "прекратить перенос, ничего не переносить")},
        {k(Qt::Key_F2), NameFromIsbn, QT_TRANSLATE_NOOP("DialogKeys", "«Именем файла сделать ISBN»")},
        {k(Qt::Key_F3), NameFromFirstLetters,
         QT_TRANSLATE_NOOP("DialogKeys", "«Именем файла сделать первые буквы слов»")},
    };
    return table;
}
