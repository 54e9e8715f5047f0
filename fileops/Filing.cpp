// Filing the current document into a book folder.
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "dupes/DuplicateLine.h"
#include "fileops/BookFileName.h"
#include "fileops/BookFolders.h"
#include "fileops/MainFileOps.h"
#include "fileops/RestoreJournal.h"
#include "fileops/SideFiles.h"
#include "fileops/UnitChangeNameFile.h"
#include "newbook/BookName.h"
#include "newbook/UnitNewBook.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/FolderNames.h"
#include "platform/ListBytes.h"
#include "platform/NativeNames.h"
#include "platform/Ui.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {
// The longest full path a filed document may get.
constexpr int kMaxTargetPath = 240;
}  // namespace

// Callers that start a command (buttons, the hot key, the text commands) hold the
// command scope, so that no release or move runs nested in this one.
void TFormTomesifter::FileIntoBookFolder() {
    if (!FormNewBook)
        return;
    // 1-2. The current document.
    const int i = LBFiles->currentRow();
    if (LBFiles->count() == 0 || i < 0)
        return;
    const QString entry = LBFiles->item(i)->text();
    const QString fileName = LastPathPart(entry);
    // The document by its exact bytes; the dialog gets a text path that opens it.
    const QByteArray fromBytes = ListBytes::FullPath(EditDir->text(), LBFiles->item(i));
    auto lineBreak = [this](const QString &name) {
        Ui::ShowMessage(QStringLiteral("Ошибка переноса файла!") + name + QLatin1Char('\n') + LineBreakReason(), this);
    };
    if (HasLineBreak(fromBytes)) {
        lineBreak(fileName);
        return;
    }
    const bool findRazd = CheckBoxFindRazdInNameFile->isChecked();

    // 3. The dialog's inputs; the name field is left as it is.
    NewBookRequest request;
    request.porog = SpinEditPorog->value() / double(SpinEditPorog->maximum());
    request.fullNameFile = NativeNames::TextPath(fromBytes);
    request.subDirFile = entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1);
    request.nameFileInBook = NameAfterSeparator(fileName, findRazd, EditRazdel->text());
    request.findRazd = findRazd;
    request.razdel = EditRazdel->text();
    request.speedHeight = height();
    request.fileBookmarks = EditBookmarks->text();
    for (int r = 0; r < ListBoxBazDir->count(); ++r)
        request.roots << ListBoxBazDir->item(r)->text();

    // 4-5. The user's decision.
    const std::optional<NewBookResult> decision = FormNewBook->Ask(request);
    if (!decision || TrimLow(decision->name).isEmpty())
        return;
    const QString &root = decision->root;
    const QString &bookName = decision->name;
    const QString &fullNameFile = request.fullNameFile;
    if (HasLineBreak(bookName.toUtf8())) {
        lineBreak(fileName);
        return;
    }
    // A copy already in the library: filed only when the user says so.
    if (Dupes && !Dupes->ConfirmFiling(fullNameFile, this))
        return;

    // 6-7. The book folder. A name that would leave the root folder, or has a part
    // longer than the file system allows, is refused before anything is made. A folder
    // that differs from the wanted one only in letter case is that folder.
    const QStringList parts = BookNameParts(bookName);
    const QString wanted = BookFolderPath(root, bookName);
    auto cannotCreate = [&](const QString &reason) {
        Ui::ShowMessage(QStringLiteral("Невозможно создать каталог - ") + wanted + QLatin1Char('\n') + reason, this);
    };
    if (!PartsStayInside(parts)) {
        cannotCreate(ReasonLine(QStringLiteral("в имени книги есть пустая часть, «.» или «..»")));
        return;
    }
    if (const QString reason = PartsTooLongReason(parts); !reason.isNull()) {
        cannotCreate(reason);
        return;
    }
    const FolderNames::Outcome made = FolderNames::FindOrMakeFolders(root, parts);
    if (!made.ok) {
        cannotCreate(made.notAFolder.isNull()
                         ? ReasonLine(SystemReason(made.code))
                         : ReasonLine(QStringLiteral("«") + made.notAFolder +
                                      QStringLiteral("» там уже есть, но это не папка")));
        return;
    }
    const QString folder = made.path;
    MarkMadeForFiling(made.made);

    // 8-9. The file name there, corrected by the user when asked for or too long.
    QString target = TargetFileName(fileName, findRazd, EditRazdel->text());
    auto notMoved = [&](const QString &reason) {
        Ui::ShowMessage(QStringLiteral("Ошибка переноса файла!") + target + QLatin1Char('\n') + reason, this);
    };
    auto targetPath = [&] { return folder + QLatin1Char('/') + target; };
    if (targetPath().size() > kMaxTargetPath || decision->askNameFile || !NameTooLongReason(target, false).isNull()) {
        if (const auto corrected = FormChangeNameFile->Ask(NameFileRequest{folder, target}))
            target = corrected->name;
    }
    // A file name the file system cannot take is refused while the document is still
    // on screen.
    if (const QString reason = NameTooLongReason(target, false); !reason.isNull()) {
        notMoved(reason);
        return;
    }

    // 10. Only now, every decision made, the viewer lets go of the document.
    ReleaseDocument();
    if (ReleaseDocumentFailed())
        return;

    // 11. Too long even after the correction dialog.
    if (targetPath().size() > kMaxTargetPath) {
        Ui::ShowMessage(QStringLiteral("Ошибка! длина полного имени файла >255 ") + targetPath(), this);
        return;
    }

    // 12. The move, never over an existing file, journaled ahead like a delete. A typed
    // name that is no plain file name ("../x", "a/b") would put the document outside
    // the book folder: refused as a failed move.
    // A name left as it was keeps its own bytes.
    const QByteArray toBytes = QFile::encodeName(folder) + '/' +
                               NativeNames::BytesFor(target, fromBytes.mid(fromBytes.lastIndexOf('/') + 1));
    const QByteArray line = RestoreJournal::LineBytes(fromBytes, toBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::FilingMarker());
    MoveFailure failure;
    if (!IsPlainFileName(target)) {
        notMoved(ReasonLine(QStringLiteral("имя файла пустое, «.», «..» или содержит «/»")));
    } else if (HasLineBreak(toBytes)) {
        notMoved(LineBreakReason());
    } else if (!JournalAhead(ListBoxRest, line)) {
        return;  // nothing moved; the name stays for another try
    } else if (!FileMove::MoveNative(fromBytes, toBytes, nullptr, FileMove::Way::Auto, &failure)) {
        JournalNotMoved(ListBoxRest);
        notMoved(MoveFailureReason(failure));
    } else {
        JournalMoved(ListBoxRest, line);
        if (Dupes)
            Dupes->Moved(fullNameFile, NativeNames::TextPath(toBytes));
        if (!RemoveSideFilesNative(fromBytes))
            Ui::Beep();
        delete LBFiles->takeItem(i);
        const int next = qMin(i, LBFiles->count() - 1);
        LBFiles->setCurrentRow(next);
        ShowCurrentDocument();
        if (PanelFiles->isVisible())
            LBFiles->setFocus();
    }
    // 13. The name is used up, whether the move succeeded or not.
    FormNewBook->ClearName();
}

void TFormTomesifter::OpenNewBookWith(const QString &text) {
    CommandScope scope(this);
    if (!scope.Entered() || !FormNewBook)
        return;
    FormNewBook->SetName(CleanBookName(text));
    FileIntoBookFolder();
}

void TFormTomesifter::SpeedButtonNewDocClick() {
    CommandScope scope(this);
    if (scope.Entered())
        FileIntoBookFolder();
}
