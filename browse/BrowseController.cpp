// The document list's commands: scan, show, next/previous, go-to, open elsewhere.
#include "browse/BrowseController.h"

#include "browse/BrowseView.h"
#include "browse/UnitFindFiles.h"
#include "browse/UnitGoToDoc.h"
#include "platform/BusyProgress.h"
#include "platform/MessageTexts.h"
#include "platform/MoveWithProgress.h"
#include "platform/NativeNames.h"
#include "platform/Ui.h"

#include <QFileInfo>

BrowseController::BrowseController(BrowseView &view, QObject *parent) : QObject(parent), m_view(view) {}

void BrowseController::SetGoToDialog(TFormGoToDoc *dialog) { m_goTo = dialog; }

bool BrowseController::Rescan() {
    const ScanRequest request = m_view.ScanSettings();
    QList<DocumentEntry> entries;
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
    m_view.SetDocumentList(entries);
    m_view.SelectDocument(-1);
    return true;
}

void BrowseController::Refresh() {
    if (!Rescan())
        return;
    if (LastViewFile >= 0 && LastViewFile < m_view.DocumentCount()) {
        m_view.SelectDocument(LastViewFile);
        ShowCurrent();
    }
}

void BrowseController::ShowCurrent() {
    const int index = m_view.CurrentRow();
    const int count = m_view.DocumentCount();
    if (index < 0 || index >= count)
        return;
    m_view.SetTitle(QStringLiteral("Tomesifter "));
    const QString entry = m_view.EntryText(index);
    // The file by its exact bytes; the viewer and whoever looks at the document get a
    // text path that opens that very file.
    const QString fullPath = NativeNames::TextPath(m_view.DocumentBytes(index));
    m_view.StopViewer();
    Q_EMIT documentChosen(fullPath);
    if (!QFileInfo(fullPath).isFile())
        return;
    m_view.SetTitle(QStringLiteral("Tomesifter [") + QString::number(index + 1) + QLatin1Char(',') +
                    QString::number(count) + QStringLiteral("] [") + FileSizeText(fullPath) +
                    QStringLiteral("] ") + entry);
    m_view.NavigateViewer(QStringLiteral("file://") + fullPath);
    m_view.ClearDropText();
    LastViewFile = index;
    Q_EMIT documentShown(fullPath);
}

void BrowseController::Next() {
    const int index = m_view.CurrentRow();
    if (index >= 0 && index < m_view.DocumentCount() - 1)
        m_view.SelectDocument(index + 1);
    ShowCurrent();
}

void BrowseController::Prev() {
    const int index = m_view.CurrentRow();
    if (index > 0 && index < m_view.DocumentCount())
        m_view.SelectDocument(index - 1);
    ShowCurrent();
}

void BrowseController::GoTo() {
    if (!m_goTo)
        return;
    const std::optional<GoToResult> answer = m_goTo->Ask(GoToRequest{m_view.DocumentCount(), m_view.CurrentRow()});
    if (!answer)
        return;
    const QString &text = answer->number;
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok) {
        Ui::ShowError(MessageTexts::NotAnInteger(text), m_view.DialogParent());
        return;
    }
    m_view.SelectDocument(number - 1);
    ShowCurrent();
}

void BrowseController::OpenElsewhere() {
    const int index = m_view.CurrentRow();
    if (index >= 0 && index < m_view.DocumentCount())
        Ui::OpenWithUserApplication(NativeNames::TextPath(m_view.DocumentBytes(index)));
}

void BrowseController::ToggleList() { m_view.SetListHidden(!m_view.ListHidden()); }

void BrowseController::DropDocument(int row) {
    m_view.RemoveDocument(row);
    m_view.SelectDocument(qMin(row, m_view.DocumentCount() - 1));
    ShowCurrent();
    m_view.FocusList();
}
