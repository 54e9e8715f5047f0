// Filing the current document into a book folder.
#include "fileops/FilingController.h"

#include "fileops/BookFileName.h"
#include "fileops/BookFolders.h"
#include "fileops/FilingView.h"
#include "fileops/JournalAhead.h"
#include "fileops/RestoreJournal.h"
#include "fileops/RestoreList.h"
#include "fileops/SideFiles.h"
#include "fileops/UnitChangeNameFile.h"
#include "newbook/BookName.h"
#include "newbook/LibraryFolders.h"
#include "newbook/NameProposals.h"
#include "newbook/UnitNewBook.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/FolderNames.h"
#include "platform/MoveWithProgress.h"
#include "platform/NativeNames.h"
#include "platform/RootFolders.h"
#include "platform/Desktop.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QDateTime>

#include <utility>

namespace {
// The longest full path a filed document may get.
constexpr int kMaxTargetPath = 240;
}  // namespace

FilingController::FilingController(FilingView &view, RestoreList &journal, const RootFolders &roots,
                                   QWidget *messageParent, QObject *parent)
    : QObject(parent), m_view(view), m_journal(journal), m_roots(roots), m_messageParent(messageParent) {}

void FilingController::SetDialogs(TFormNewBook *newBook, TFormChangeNameFile *changeName) {
    m_newBook = newBook;
    m_changeName = changeName;
}

void FilingController::SetFolderIndex(BookFolderIndex *index) { m_index = index; }
void FilingController::SetProposalSource(std::function<NewBookProposals(const ShownDocument &)> source) {
    m_proposalSource = std::move(source);
}

void FilingController::FileIntoBookFolder() {
    Steps steps;
    fileIntoBookFolder(steps);
    if (steps.filed) {
        if (m_index && !steps.made.isEmpty())
            m_index->FolderMade(steps.root, steps.bookName);
        return;
    }
    // Stopped before the move: the folders it made go while empty (never one that was
    // there before), and the document the viewer let go of is shown again.
    RemoveUnusedFolders(steps.made);
    if (steps.released)
        Q_EMIT documentKept();
}

void FilingController::fileIntoBookFolder(Steps &steps) {
    if (!m_newBook)
        return;
    // 1-2. The current document, by its exact bytes; the dialog gets a text path that
    // opens it.
    const ShownDocument document = m_view.CurrentDocument();
    if (document.IsNone())
        return;
    const QString &entry = document.entry;
    const QByteArray &fromBytes = document.path;
    const QString fileName = LastPathPart(entry);
    auto lineBreak = [this](const QString &name) {
        Desktop::ShowMessage(tr("Ошибка переноса файла!%1\n%2").arg(name, LineBreakReason()), m_messageParent);
    };
    if (HasLineBreak(fromBytes)) {
        lineBreak(fileName);
        return;
    }
    const FilingSettings settings = m_view.Settings();
    const bool findRazd = settings.findRazd;

    // 3. The dialog's inputs; the name field is left as it is.
    NewBookRequest request;
    request.porog = settings.porog;
    request.fullNameFile = document.openPath;
    request.subDirFile = entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1);
    request.nameFileInBook = NameAfterSeparator(fileName, findRazd, settings.razdel);
    request.findRazd = findRazd;
    request.razdel = settings.razdel;
    request.speedHeight = settings.speedHeight;
    request.fileBookmarks = settings.fileBookmarks;
    request.roots = m_roots.Paths();
    if (settings.proposals && m_proposalSource)
        request.proposals = m_proposalSource(document);
    request.preferredRoot = std::exchange(m_preferredRoot, QString());

    // 4-5. The user's decision; asked again when the user goes back from the question
    // about the same book in another folder.
    std::optional<NewBookResult> decision;
    do {
        decision = m_newBook->Ask(request);
        request.preferredRoot.clear();  // asked again: the root the user chose stays
        if (!decision || TrimLow(decision->name).isEmpty())
            return;
    } while (!settleSameBook(*decision, settings.porog));
    const QString &root = decision->root;
    const QString &bookName = decision->name;
    const QString &fullNameFile = request.fullNameFile;
    if (HasLineBreak(bookName.toUtf8())) {
        lineBreak(fileName);
        return;
    }
    // A copy already in the library: filed only when the user says so.
    if (!m_view.ConfirmFiling(fullNameFile))
        return;

    // 6-7. The book folder. A name that would leave the root folder, or has a part
    // longer than the file system allows, is refused before anything is made. A folder
    // that differs from the wanted one only in letter case is that folder.
    const QStringList parts = BookNameParts(bookName);
    const QString wanted = BookFolderPath(root, bookName);
    auto cannotCreate = [&](const QString &reason) {
        Desktop::ShowMessage(tr("Невозможно создать каталог - %1\n%2").arg(NativeNames::Shown(wanted), reason),
                             m_messageParent);
    };
    if (!PartsStayInside(parts)) {
        cannotCreate(ReasonLine(tr("в имени книги есть пустая часть, «.» или «..»")));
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
                         : ReasonLine(tr("«%1» там уже есть, но это не папка").arg(made.notAFolder)));
        return;
    }
    const QString folder = made.path;
    MarkMadeForFiling(made.made);
    steps.made = made.made;
    steps.root = root;
    steps.bookName = bookName;

    // 8-9. The file name there, corrected by the user when asked for or too long.
    QString target = TargetFileName(fileName, findRazd, settings.razdel);
    auto notMoved = [&](const QString &reason) {
        Desktop::ShowMessage(tr("Ошибка переноса файла!%1\n%2").arg(target, reason), m_messageParent);
    };
    auto targetPath = [&] { return folder + QLatin1Char('/') + target; };
    if (m_changeName &&
        (targetPath().size() > kMaxTargetPath || decision->askNameFile || !NameTooLongReason(target, false).isNull())) {
        const auto corrected = m_changeName->Ask(NameFileRequest{NativeNames::Shown(folder), target});
        if (!corrected)
            return;  // the whole filing given up: nothing moved
        target = corrected->name;
    }
    // A file name the file system cannot take is refused while the document is still
    // on screen.
    if (const QString reason = NameTooLongReason(target, false); !reason.isNull()) {
        notMoved(reason);
        return;
    }

    // 10. Only now, every decision made, the viewer lets go of the document.
    if (!m_view.ReleaseDocument())
        return;
    steps.released = true;

    // 11. Too long even after the correction dialog.
    if (targetPath().size() > kMaxTargetPath) {
        Desktop::ShowMessage(tr("Ошибка! длина полного имени файла >255 %1").arg(NativeNames::Shown(targetPath())),
                             m_messageParent);
        return;
    }

    // 12. The move, never over an existing file, journaled ahead like a delete. A typed
    // name that is no plain file name ("../x", "a/b") would put the document outside
    // the book folder: refused as a failed move.
    // A name left as it was keeps its own bytes.
    const QByteArray toBytes = NativeNames::PathBytes(folder) + '/' +
                               NativeNames::BytesFor(target, fromBytes.mid(fromBytes.lastIndexOf('/') + 1));
    const QByteArray line = RestoreJournal::LineBytes(fromBytes, toBytes, QDateTime::currentDateTime(),
                                                      RestoreJournal::FilingMarker());
    MoveFailure failure;
    if (!IsPlainFileName(target)) {
        notMoved(ReasonLine(tr("имя файла пустое, «.», «..» или содержит «/»")));
    } else if (HasLineBreak(toBytes)) {
        notMoved(LineBreakReason());
    } else if (!JournalAhead(m_journal, line)) {
        return;  // nothing moved; the name stays for another try
    } else if (!MoveWithProgress(m_messageParent, fromBytes, toBytes, MoveCaption(fromBytes), &failure)) {
        JournalFailed(m_journal, line, failure);
        // The user's own cancel is no failure: nothing said, and the name stays for
        // another try.
        if (failure.step == MoveFailure::Step::Cancelled)
            return;
        notMoved(MoveFailureReason(failure));
    } else {
        JournalMoved(m_journal, line);
        steps.filed = true;
        if (!RemoveSideFilesNative(fromBytes))
            Desktop::Beep();
        Q_EMIT filed(document.row, fullNameFile, NativeNames::TextPath(toBytes));
    }
    // 13. The name is used up, whether the move succeeded or failed.
    if (m_newBook)
        m_newBook->ClearName();
}

bool FilingController::settleSameBook(NewBookResult &decision, double porog) {
    if (!m_index)
        return true;
    // Only a new book folder is asked about: the book name's first part, when the
    // chosen root has no folder of that name ignoring letter case. The disk is read
    // for that only when the library holds the same book elsewhere.
    QStringList parts = BookNameParts(decision.name);
    if (parts.isEmpty() || !PartsStayInside(parts) ||
        NativeNames::IsFolder(BookFolderPath(decision.root, parts.front())))
        return true;
    const std::shared_ptr<const LibraryFolders> library = m_index->Snapshot();
    if (!library)
        return true;
    const std::optional<SameBookFolder> same = FindSameBook(*library, parts.front(), porog);
    if (!same || !FolderNames::FindFolder(decision.root, parts.front()).isNull())
        return true;
    const QString there = BookFolderPath(same->root, same->folder);
    const int answer = Desktop::AskChoice(
        tr("Эта книга, похоже, уже есть в библиотеке:\n%1\n\n"
           "Положить файл в эту папку (Enter), создать новую папку «%2» (F2) "
           "или вернуться к выбору имени (Esc)?")
            .arg(NativeNames::Shown(there), parts.front()),
        {tr("В эту папку (Enter)"), tr("Создать новую (F2)"), tr("Назад (Esc)")},
        {QString(), QStringLiteral("F2"), QString()}, m_messageParent);
    if (answer == 1)
        return true;
    if (answer != 0)
        return false;
    // Into the existing folder; the nested names under it stay as typed.
    parts.front() = same->folder;
    decision.root = same->root;
    decision.name = parts.join(QLatin1Char('/'));
    return true;
}

void FilingController::OpenNewBookWith(const QString &text, const QString &proposedRoot) {
    if (!m_newBook)
        return;
    m_newBook->SetName(CleanBookName(text));
    m_preferredRoot = proposedRoot;
    FileIntoBookFolder();
    m_preferredRoot.clear();  // not taken when there was no document to file
}
