// The settings file and the list files: read at start, written at exit; the Options tab's pickers.
#include "app/Settings.h"

#include "app/UnitTomesifter.h"
#include "platform/MessageTexts.h"
#include "platform/ProgramFolder.h"
#include "platform/TextFiles.h"
#include "platform/Ui.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace Settings {

QString ValueOf(const QStringList &lines, const QString &key) {
    for (const QString &line : lines) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

bool ToInt(const QString &text, int &value) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace Settings

namespace {
const char *const kKeys[] = {"EditDir.Text", "EditExt.Text", "EDirToDel.Text", "EditRazdel.Text",
                             "EditNBazaISBN.Text", "SpinEditPorog.Value", "SpinEditSleepDel.Value",
                             "CheckBoxSubDir.Checked", "CheckBoxFindRazdInNameFile.Checked",
                             "EditBookmarks.Text", "LastViewFile"};

// Reads one list file into a list box; a missing file leaves it empty.
void loadList(QListWidget *list, const QString &path) {
    if (!QFileInfo::exists(path))
        return;
    QStringList lines;
    QString error;
    if (!TextFiles::ReadLines(path, lines, &error)) {
        Ui::ShowError(MessageTexts::CannotOpenFile(path, error));
        return;
    }
    list->addItems(lines);
}

bool saveList(const QListWidget *list, const QString &path) {
    QStringList lines;
    lines.reserve(list->count());
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    QString error;
    if (!TextFiles::WriteLinesUtf8(path, lines, &error)) {
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
        return false;
    }
    return true;
}
}  // namespace

void TFormTomesifter::LoadSettings() {
    const QString folder = ProgramFolder::Path();
    const QString ops = folder + QStringLiteral("ops.txt");
    if (!QFileInfo::exists(ops)) {
        EditDir->setText(folder);
    } else {
        QStringList lines;
        QString error;
        if (!TextFiles::ReadLines(ops, lines, &error)) {
            Ui::ShowError(MessageTexts::CannotOpenFile(ops, error));
        } else {
            auto value = [&lines](const char *key) {
                return Settings::ValueOf(lines, QLatin1String(key));
            };
            // A value that is not a whole number is reported; the others still apply.
            auto number = [](const QString &v, int &out) {
                if (Settings::ToInt(v, out))
                    return true;
                Ui::ShowError(MessageTexts::NotAnInteger(v));
                return false;
            };
            EditDir->setText(value("EditDir.Text"));
            EditExt->setText(value("EditExt.Text"));
            EDirToDel->setText(value("EDirToDel.Text"));
            EditRazdel->setText(value("EditRazdel.Text"));
            EditNBazaISBN->setText(value("EditNBazaISBN.Text"));
            int n = 0;
            QString v = value("SpinEditPorog.Value");
            if (!v.isEmpty() && number(v, n))
                SpinEditPorog->setValue(n);
            v = value("SpinEditSleepDel.Value");
            if (!v.isEmpty() && number(v, n))
                SpinEditSleepDel->setValue(n);
            v = value("CheckBoxSubDir.Checked");
            if (!v.isEmpty() && number(v, n)) {
                if (n == 0)
                    CheckBoxSubDir->setChecked(false);
                else if (n == 1)
                    CheckBoxSubDir->setChecked(true);
            }
            v = value("CheckBoxFindRazdInNameFile.Checked");
            if (!v.isEmpty() && number(v, n)) {
                if (n == 0)
                    CheckBoxFindRazdInNameFile->setChecked(false);
                else if (n == 1)
                    CheckBoxFindRazdInNameFile->setChecked(true);
            }
            v = value("EditBookmarks.Text");
            EditBookmarks->setText(v.isEmpty() ? folder + QStringLiteral("Bookmarks.Txt") : v);
            v = value("LastViewFile");
            if (v.isEmpty())
                LastViewFile = -1;
            else if (number(v, n))
                LastViewFile = n;
        }
    }
    loadList(ListBoxBazDir, folder + QStringLiteral("baza.Dir"));
    loadList(ListBoxRest, folder + QStringLiteral("RestoreList.txt"));
}

bool TFormTomesifter::SaveSettings() {
    auto spinValue = [](const QSpinBox *s) {
        bool ok = false;
        const int v = s->cleanText().toInt(&ok);
        return ok ? qBound(s->minimum(), v, s->maximum()) : s->minimum();
    };
    const QStringList values = {
        EditDir->text(),
        EditExt->text(),
        EDirToDel->text(),
        EditRazdel->text(),
        EditNBazaISBN->text(),
        QString::number(spinValue(SpinEditPorog)),
        QString::number(spinValue(SpinEditSleepDel)),
        CheckBoxSubDir->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        CheckBoxFindRazdInNameFile->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        EditBookmarks->text(),
        QString::number(LastViewFile),
    };
    QStringList lines;
    for (int i = 0; i < values.size(); ++i)
        lines << QLatin1String(kKeys[i]) + QLatin1Char('=') + values[i];
    const QString path = ProgramFolder::Path() + QStringLiteral("ops.txt");
    QString error;
    if (!TextFiles::WriteLinesUtf8(path, lines, &error)) {
        Ui::ShowError(MessageTexts::CannotCreateFile(path, error));
        return false;
    }
    return true;
}

bool TFormTomesifter::SaveLists() {
    const QString folder = ProgramFolder::Path();
    const bool a = saveList(ListBoxBazDir, folder + QStringLiteral("baza.Dir"));
    const bool b = saveList(ListBoxRest, folder + QStringLiteral("RestoreList.txt"));
    return a && b;
}

void TFormTomesifter::BitBtnGetDirClick() {
    const QString chosen = Ui::PickFolder(this, QStringLiteral(" Выбор каталога "), EditDir->text());
    if (chosen.isEmpty())
        return;
    EditDir->setText(chosen);
    RescanDocuments();
}

void TFormTomesifter::BitBtnGetDirToDelClick() {
    const QString chosen = Ui::PickFolder(this, QStringLiteral(" Выбор каталога "), EDirToDel->text());
    if (!chosen.isEmpty())
        EDirToDel->setText(chosen);
}

void TFormTomesifter::ButtonAddDirClick() {
    const QString chosen = Ui::PickFolder(this, QStringLiteral(" Выбор папки "), QString());
    if (!chosen.isEmpty())
        ListBoxBazDir->addItem(chosen);
}

void TFormTomesifter::ButtonDelDirClick() {
    const int row = ListBoxBazDir->currentRow();
    if (row >= 0 && ListBoxBazDir->item(row)->isSelected())
        delete ListBoxBazDir->takeItem(row);
}

void TFormTomesifter::ButtonClearAllClick() { ListBoxBazDir->clear(); }

void TFormTomesifter::BitBtnGetBookmarksClick() {
    const QString text = EditBookmarks->text();
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        OpenTextFileDialogFolder = text.left(slash + 1);
    const QString chosen = Ui::PickOpenFile(this, QString(), OpenTextFileDialogFolder,
                                            QStringLiteral("*.txt (*.txt)"));
    if (chosen.isEmpty())
        return;
    OpenTextFileDialogFolder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    EditBookmarks->setText(chosen);
}
