// The document list's commands: scan, show, next/previous, go-to, open elsewhere.
#include "browse/BrowseController.h"

#include "browse/BrowseView.h"
#include "browse/UnitFindFiles.h"
#include "browse/UnitGoToDoc.h"
#include "platform/BusyProgress.h"
#include "platform/MessageTexts.h"
#include "platform/MoveWithProgress.h"
#include "platform/Desktop.h"

#include <QFileInfo>

// Carries out the list commands by joining the window's selection to the scanned entries. A rescan
// replaces the entries and clears the selection. Commands that move through the list set the
// window's row first and then call ShowCurrent, which reads that row back through Current, so the
// selection lives in the view alone. LastViewFile changes only once a document has been handed to
// the viewer, and Refresh relies on it.
BrowseController::BrowseController(BrowseView &view, QObject *parent) : QObject(parent), m_view(view) {}

void BrowseController::SetGoToDialog(TFormGoToDoc *dialog) { m_goTo = dialog; }

ShownDocument BrowseController::Current() const {
    const int row = m_view.CurrentRow();
    if (row < 0 || row >= m_documents.Count())
        return ShownDocument();
    return ShownDocument::Of(row, m_view.DocumentsFolder(), m_documents.Text(row), m_documents.Bytes(row));
}

bool BrowseController::Rescan() {
    const ScanRequest request = m_view.ScanSettings();
    QList<DocumentEntry> entries;
    // The scan's report writes these counts while the progress box reads them for its caption,
    // hence atomics.
    std::atomic<qint64> folders{0}, files{0};
    const bool canceled = WaitWithProgress(
        m_view.DialogParent(), tr("Поиск документов"),
        [&](const std::atomic<bool> &cancel) {
            ScanProgress progress;
            progress.cancel = &cancel;
            progress.report = [&](qint64 f, qint64 n) {
                folders = f;
                files = n;
            };
            entries = ScanDocumentEntries(request, &progress);
        },
        [&](BusyProgress &box) {
            box.setCaption(tr("Поиск документов: папок %1, файлов %2").arg(folders.load()).arg(files.load()));
        });
    if (canceled)
        return false;
    m_documents.SetEntries(entries);
    // After a scan the same row number can stand for another document, so the old selection is
    // dropped.
    m_view.SelectDocument(-1);
    return true;
}

void BrowseController::Refresh() {
    if (!Rescan())
        return;
    // The new list may be shorter than the remembered row.
    if (LastViewFile >= 0 && LastViewFile < m_documents.Count()) {
        m_view.SelectDocument(LastViewFile);
        ShowCurrent();
    }
}

void BrowseController::ShowCurrent() {
    const ShownDocument document = Current();
    if (document.IsNone())
        return;
    m_view.SetTitle(QStringLiteral("Tomesifter "));
    // The viewer and whoever looks at the document get the text path that opens that
    // very file.
    const QString &fullPath = document.openPath;
    m_view.StopViewer();
    Q_EMIT documentChosen(document);
    // Leaving here keeps LastViewFile at the last document that opened, and documentShown is not
    // emitted.
    if (!QFileInfo(fullPath).isFile())
        return;
    // Rows count from 0 and the title from 1: row 4 of 120 gives "[5,120]".
    m_view.SetTitle(QStringLiteral("Tomesifter [") + QString::number(document.row + 1) + QLatin1Char(',') +
                    QString::number(m_documents.Count()) + QStringLiteral("] [") + FileSizeText(fullPath) +
                    QStringLiteral("] ") + document.entry);
    m_view.NavigateViewer(QStringLiteral("file://") + fullPath);
    m_view.ClearDropText();
    LastViewFile = document.row;
    Q_EMIT documentShown(document);
}

void BrowseController::Next() {
    const int index = m_view.CurrentRow();
    // With 10 entries, row 8 moves to 9, while row 9 stays and is shown again.
    if (index >= 0 && index < m_documents.Count() - 1)
        m_view.SelectDocument(index + 1);
    ShowCurrent();
}

void BrowseController::Prev() {
    const int index = m_view.CurrentRow();
    if (index > 0 && index < m_documents.Count())
        m_view.SelectDocument(index - 1);
    ShowCurrent();
}

void BrowseController::GoTo() {
    // The QPointer turns null when the dialog is destroyed, so the command then does nothing.
    if (!m_goTo)
        return;
    const std::optional<GoToResult> answer = m_goTo->Ask(GoToRequest{m_documents.Count(), m_view.CurrentRow()});
    if (!answer)
        return;
    const QString &text = answer->number;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        Desktop::ShowError(MessageTexts::NotAnInteger(text), m_view.DialogParent());
        return;
    }
    // In a list of 10, "0" gives row -1 and "11" gives row 10; both select nothing, and
    // ShowCurrent returns at once.
    m_view.SelectDocument(number - 1);
    ShowCurrent();
}

void BrowseController::OpenElsewhere() {
    if (const ShownDocument document = Current(); !document.IsNone())
        Desktop::OpenWithUserApplication(document.openPath);
}

void BrowseController::ToggleList() { m_view.SetListHidden(!m_view.ListHidden()); }

void BrowseController::DropDocument(int row) {
    m_documents.Remove(row);
    // Count is taken after the removal: dropping row 4 of 5 selects row 3, and dropping the only
    // entry gives -1, no selection.
    m_view.SelectDocument(qMin(row, m_documents.Count() - 1));
    ShowCurrent();
    m_view.FocusList();
}
