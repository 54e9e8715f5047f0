// The settings file and the list files: read at start, written at exit; the Options tab's pickers.
#include "app/Settings.h"

#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "fileops/Leftovers.h"
#include "fileops/JournalAhead.h"
#include "fileops/ReleaseController.h"
#include "platform/LineList.h"
#include "platform/MessageTexts.h"
#include "platform/NativeNames.h"
#include "platform/ProgramFolder.h"
#include "platform/RootFolders.h"
#include "platform/TextFiles.h"
#include "platform/Desktop.h"
#include "ui_UnitTomesifter.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {
// The order is a contract with SaveSettings, which pairs key i with value i: a key added or moved
// here needs the same change in its list of values. Keep the keys ASCII, since LoadSettings finds
// the "=" in the raw bytes.
const char *const kKeys[] = {"EditDir.Text", "EditExt.Text", "EDirToDel.Text", "EditRazdel.Text",
                             "EditNBazaISBN.Text", "SpinEditPorog.Value", "SpinEditSleepDel.Value",
                             "CheckBoxSubDir.Checked", "CheckBoxFindRazdInNameFile.Checked",
                             "EditBookmarks.Text", "LastViewFile"};

// The settings that came after ops.txt's eleven lines, in ops2.txt beside it (the same
// "key=value" lines), so that ops.txt stays as other copies of the program read it.
const char *const kOps2File = "ops2.txt";
// Ties a key to a check box through a pointer to member, so one table serves any instance of the
// form.
struct Ops2Box {
    const char *key;
    QCheckBox *Ui::FormTomesifter::*box;
};
// loadOps2 and saveOps2 both walk this table, so a new row is read and written without further
// code.
const Ops2Box kOps2Boxes[] = {
    {"CheckBoxProposals.Checked", &Ui::FormTomesifter::CheckBoxProposals},
    {"CheckBoxIsbnAtStart.Checked", &Ui::FormTomesifter::CheckBoxIsbnAtStart},
    {"CheckBoxOcr.Checked", &Ui::FormTomesifter::CheckBoxOcr},
};

// The settings that name folders.
const char *const kFolderKeys[] = {"EditDir.Text", "EDirToDel.Text"};

bool namesFolder(const QString &key) {
    for (const char *k : kFolderKeys)
        if (key == QLatin1String(k))
            return true;
    return false;
}

// Settings lines of ops.txt that are written back as they were while their setting
// keeps the value read: a line that could not be read as it is (a byte without a
// character), and a folder named by bytes that are not UTF-8, whose path text is kept.
struct KeptLine {
    // The setting's text as it was read. The kept line or path counts only while the field still
    // shows exactly this.
    QString value;
    // The whole line, key included, as bytes ready to be written back.
    QByteArray line;
    // Null when the entry was kept only for its bytes; FolderPath tests for that.
    QString path;
};
// Shared by LoadSettings, which fills it, and by SaveSettings and FolderPath, which look settings
// up by key. Before the first load it is empty, and each setting then counts as the text shown.
QHash<QString, KeptLine> &keptLines() {
    static QHash<QString, KeptLine> kept;
    return kept;
}

// Reads one list file into a list, line by line in either encoding (a list of folders
// as ReadFolderLine reads them); a missing file leaves it empty.
void loadList(LineList &list, const QString &path, bool folders = false) {
    if (!QFileInfo::exists(path))
        return;
    QList<QByteArray> lines;
    QString error;
    if (!TextFiles::ReadRawLines(path, lines, &error)) {
        // After a failed read the list is left untouched.
        Desktop::ShowError(MessageTexts::CannotOpenFile(path, error));
        return;
    }
    QList<LineList::Line> read;
    read.reserve(lines.size());
    for (const QByteArray &bytes : lines) {
        // The bytes travel beside the text, so saveList can write back an entry whose text alone
        // would not give the same bytes.
        const TextFiles::OwnLine line = folders ? TextFiles::ReadFolderLine(bytes) : TextFiles::ReadOwnLine(bytes);
        read.append(LineList::Line{line.text, line.bytes});
    }
    // One Reset for the whole file gives the listeners a single change. Appending line by line
    // would make the proposals take up the root folders again for every line.
    list.Reset(std::move(read));
}

bool saveList(const LineList &list, const QString &path) {
    QString error;
    if (!TextFiles::WriteRawLines(path, list.AllBytes(), &error)) {
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
        return false;
    }
    return true;
}
}  // namespace

// A missing file, a missing key or an unreadable value leaves the box in the state it already has.
void TFormTomesifter::loadOps2(const QString &path) {
    if (!QFileInfo::exists(path))
        return;
    QList<TextFiles::OwnLine> own;
    QString error;
    if (!TextFiles::ReadOwnLines(path, own, &error)) {
        Desktop::ShowError(MessageTexts::CannotOpenFile(path, error));
        return;
    }
    QStringList lines;
    for (const TextFiles::OwnLine &line : own)
        lines << line.text;
    for (const Ops2Box &b : kOps2Boxes) {
        const QString v = Settings::ValueOf(lines, QLatin1String(b.key)).trimmed();
        // After trimming, just "0" and "1" count: " 1 " ticks the box, while "yes" or "2" is
        // passed over without a message.
        if (v == QLatin1String("0") || v == QLatin1String("1"))
            (ui.get()->*b.box)->setChecked(v == QLatin1String("1"));
    }
}

bool TFormTomesifter::saveOps2(const QString &path) {
    QList<QByteArray> lines;
    for (const Ops2Box &b : kOps2Boxes)
        lines << (QLatin1String(b.key) + QLatin1Char('=') +
                  ((ui.get()->*b.box)->isChecked() ? QLatin1Char('1') : QLatin1Char('0')))
                     .toUtf8();
    QString error;
    if (!TextFiles::WriteRawLines(path, lines, &error)) {
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
        return false;
    }
    return true;
}

// Fills the fields and also Browse, Roots and the journal of Release, so all three must exist
// before the call. A failure to read ops.txt is reported, and the steps after it still run.
void TFormTomesifter::LoadSettings() {
    const QString folder = ProgramFolder::Path();
    const QString ops = folder + QStringLiteral("ops.txt");
    // Entries from an earlier load must not outlive it, or SaveSettings could write back a line
    // that is no longer in the file.
    keptLines().clear();
    if (!QFileInfo::exists(ops)) {
        // Without a settings file the program's own folder becomes the documents folder; the other
        // fields of ops.txt keep what the form gave them.
        ui->EditDir->setText(folder);
    } else {
        QList<QByteArray> raw;
        QString error;
        if (!TextFiles::ReadRawLines(ops, raw, &error)) {
            Desktop::ShowError(MessageTexts::CannotOpenFile(ops, error));
        } else {
            QList<TextFiles::OwnLine> own;
            QStringList lines;
            for (const QByteArray &line : raw) {
                // raw, own and lines grow together, so index i means the same line in all three.
                own << TextFiles::ReadOwnLine(line);
                lines << own.back().text;
            }
            for (const char *key : kKeys) {
                const QString k = QLatin1String(key);
                // The first line with the key counts, so a repeated key further down has no
                // effect.
                const int i = Settings::LineOf(lines, k);
                if (i < 0)
                    continue;
                // The keys are ASCII: the value's bytes begin after the first "=" there too.
                const qsizetype eq = raw[i].indexOf('=');
                const QByteArray valueBytes = raw[i].mid(eq + 1);
                if (namesFolder(k) && !NativeNames::IsPlain(valueBytes) && NativeNames::IsFolder(valueBytes)) {
                    // Only the part after the "=" is replaced. In "EditDir.Text=..." the sign is
                    // at index 12, so left(13) keeps "EditDir.Text=" and the readable form of the
                    // folder follows.
                    lines[i] = lines[i].left(lines[i].indexOf(QLatin1Char('=')) + 1) + NativeNames::Display(valueBytes);
                    // The value is taken from the line just rewritten, because that text goes into
                    // the field and is what later comparisons see.
                    keptLines().insert(k, {Settings::ValueOf(lines, k), raw[i], NativeNames::PathText(valueBytes)});
                } else if (own[i].bytes != lines[i].toUtf8()) {
                    // The text does not encode back to the bytes it came from, so the bytes are
                    // kept. The null path marks that there is no separate folder path to use.
                    keptLines().insert(k, {Settings::ValueOf(lines, k), own[i].bytes, QString()});
                }
            }
            auto value = [&lines](const char *key) {
                return Settings::ValueOf(lines, QLatin1String(key));
            };
            // A value that is not a whole number is reported; the others still apply.
            auto number = [](const QString &v, int &out) {
                // Callers use the number only after true, so a bad value changes nothing but
                // brings up a message.
                if (Settings::ToInt(v, out))
                    return true;
                Desktop::ShowError(MessageTexts::NotAnInteger(v));
                return false;
            };
            ui->EditDir->setText(value("EditDir.Text"));
            ui->EditExt->setText(value("EditExt.Text"));
            ui->EDirToDel->setText(value("EDirToDel.Text"));
            ui->EditRazdel->setText(value("EditRazdel.Text"));
            ui->EditNBazaISBN->setText(value("EditNBazaISBN.Text"));
            int n = 0;
            QString v = value("SpinEditPorog.Value");
            // An empty or absent value is skipped silently. A number outside the box's range is
            // clamped by setValue.
            if (!v.isEmpty() && number(v, n))
                ui->SpinEditPorog->setValue(n);
            v = value("SpinEditSleepDel.Value");
            if (!v.isEmpty() && number(v, n))
                ui->SpinEditSleepDel->setValue(n);
            v = value("CheckBoxSubDir.Checked");
            if (!v.isEmpty() && number(v, n)) {
                // A number other than 0 and 1 leaves the box as it was, without a message.
                if (n == 0)
                    ui->CheckBoxSubDir->setChecked(false);
                else if (n == 1)
                    ui->CheckBoxSubDir->setChecked(true);
            }
            v = value("CheckBoxFindRazdInNameFile.Checked");
            if (!v.isEmpty() && number(v, n)) {
                if (n == 0)
                    ui->CheckBoxFindRazdInNameFile->setChecked(false);
                else if (n == 1)
                    ui->CheckBoxFindRazdInNameFile->setChecked(true);
            }
            v = value("EditBookmarks.Text");
            ui->EditBookmarks->setText(v.isEmpty() ? folder + QStringLiteral("Bookmarks.Txt") : v);
            v = value("LastViewFile");
            // No value gives -1. Text that is not a number is reported, and the field of Browse
            // keeps what it had.
            if (v.isEmpty())
                Browse->LastViewFile = -1;
            else if (number(v, n))
                Browse->LastViewFile = n;
        }
    }
    // A relative bookmarks file lies in the program's folder, never in the folder the
    // program was started from; the full path is what is shown and saved.
    const QString bookmarks = ui->EditBookmarks->text();
    // "Bookmarks.Txt" gets the folder in front, and an absolute path stays as it is. An empty
    // field is left empty, or it would turn into the folder itself.
    if (!bookmarks.isEmpty() && QFileInfo(bookmarks).isRelative())
        ui->EditBookmarks->setText(folder + bookmarks);
    // Outside the branch for ops.txt, so these boxes are read even when that file is absent or
    // could not be opened.
    loadOps2(folder + QLatin1String(kOps2File));
    loadList(*Roots, folder + QStringLiteral("baza.Dir"), true);
    LoadRestoreJournal(Release->Journal());

    // The folders are known now: leftovers of moves cut short in an earlier run go.
    StartLeftoverSweep(NativeNames::PathBytes(Settings::HoldingFolder(ui->EDirToDel->text())), Roots->AllBytes());
}

// Once the field is edited, its text no longer equals the kept value and is itself the path.
// Typing the old text back brings the kept path into use again.
QString Settings::FolderPath(const QString &key, const QString &shown) {
    const auto kept = keptLines().constFind(key);
    if (kept != keptLines().constEnd() && !kept->path.isNull() && kept->value == shown)
        return kept->path;
    return shown;
}

// Returns true when both settings files were written. If ops.txt fails, ops2.txt is not attempted.
bool TFormTomesifter::SaveSettings() {
    // Works from the typed text, so a number still being edited is saved too. For a box ranged 0
    // to 100, "40" gives 40, "250" would give 100, and an empty field gives 0.
    auto spinValue = [](const QSpinBox *s) {
        bool ok = false;
        const int v = s->cleanText().toInt(&ok);
        return ok ? qBound(s->minimum(), v, s->maximum()) : s->minimum();
    };
    // Same order and same count as kKeys, which the loop below indexes with i.
    const QStringList values = {
        ui->EditDir->text(),
        ui->EditExt->text(),
        ui->EDirToDel->text(),
        ui->EditRazdel->text(),
        ui->EditNBazaISBN->text(),
        QString::number(spinValue(ui->SpinEditPorog)),
        QString::number(spinValue(ui->SpinEditSleepDel)),
        ui->CheckBoxSubDir->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        ui->CheckBoxFindRazdInNameFile->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
        ui->EditBookmarks->text(),
        QString::number(Browse->LastViewFile),
    };
    QList<QByteArray> lines;
    for (int i = 0; i < values.size(); ++i) {
        const auto kept = keptLines().constFind(QLatin1String(kKeys[i]));
        // An untouched setting goes out as the bytes it came from. A changed one is written anew
        // as UTF-8, and its old bytes are dropped.
        if (kept != keptLines().constEnd() && kept->value == values[i])
            lines << kept->line;
        else
            lines << (QLatin1String(kKeys[i]) + QLatin1Char('=') + values[i]).toUtf8();
    }
    const QString path = ProgramFolder::Path() + QStringLiteral("ops.txt");
    QString error;
    if (!TextFiles::WriteRawLines(path, lines, &error)) {
        Desktop::ShowError(MessageTexts::CannotCreateFile(path, error));
        return false;
    }
    return saveOps2(ProgramFolder::Path() + QLatin1String(kOps2File));
}

// Each save runs before the results are joined, so a failure with the root folders does not keep
// the journal from being written.
bool TFormTomesifter::SaveLists() {
    const QString folder = ProgramFolder::Path();
    const bool a = saveList(*Roots, folder + QStringLiteral("baza.Dir"));
    const bool b = saveList(Release->Journal(), folder + QStringLiteral("RestoreList.txt"));
    return a && b;
}

void TFormTomesifter::BitBtnGetDirClick() {
    const QString chosen = Desktop::PickFolder(this, tr(" Выбор каталога "), ui->EditDir->text());
    if (chosen.isEmpty())
        return;
    // The field is set before the rescan, because the scan takes its folder from it.
    ui->EditDir->setText(chosen);
    RescanDocuments();
}

// An empty result leaves the field alone. Unlike the documents folder, a new holding folder starts
// no scan.
void TFormTomesifter::BitBtnGetDirToDelClick() {
    const QString chosen = Desktop::PickFolder(this, tr(" Выбор каталога "), ui->EDirToDel->text());
    if (!chosen.isEmpty())
        ui->EDirToDel->setText(chosen);
}

void TFormTomesifter::ButtonAddDirClick() {
    const QString chosen = Desktop::PickFolder(this, tr(" Выбор папки "), QString());
    // The list signals the addition, and the proposals take up the new set of root folders from
    // that.
    if (!chosen.isEmpty())
        Roots->Append(chosen);
}

void TFormTomesifter::ButtonDelDirClick() {
    const int row = ui->ListBoxBazDir->currentRow();
    // A row can be current without being selected. Requiring both avoids removing a folder that is
    // not highlighted.
    if (row >= 0 && ui->ListBoxBazDir->item(row)->isSelected())
        Roots->Remove(row);
}

void TFormTomesifter::ButtonClearAllClick() { Roots->Clear(); }

void TFormTomesifter::BitBtnGetBookmarksClick() {
    const QString text = ui->EditBookmarks->text();
    const int slash = text.lastIndexOf(QLatin1Char('/'));
    // "/home/a/b.txt" gives "/home/a/", with its slash kept. A name without a slash leaves the
    // folder from the last use.
    if (slash >= 0)
        OpenTextFileDialogFolder = text.left(slash + 1);
    const QString chosen = Desktop::PickOpenFile(this, QString(), OpenTextFileDialogFolder,
                                            tr("*.txt (*.txt)"));
    if (chosen.isEmpty())
        return;
    // The dialog's folder is remembered after a choice, while a cancelled dialog has already
    // returned above.
    OpenTextFileDialogFolder = QFileInfo(chosen).absolutePath() + QLatin1Char('/');
    ui->EditBookmarks->setText(chosen);
}
