// Scan, display and navigation handlers of the main window.
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "browse/UnitFindFiles.h"
#include "browse/UnitGoToDoc.h"
#include "dupes/DuplicateLine.h"
#include "platform/ListBytes.h"
#include "platform/MessageTexts.h"
#include "platform/NativeNames.h"
#include "platform/Ui.h"
#include "viewer/DocumentViewer.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {
// A selection made by the program: an index outside the list leaves none.
void selectEntry(QListWidget *list, int index) {
    if (index >= 0 && index < list->count()) {
        list->setCurrentRow(index);
    } else {
        // Qt keeps the current row and the selection apart, so both are cleared; otherwise a row
        // could stay highlighted with none current.
        list->setCurrentRow(-1);
        list->clearSelection();
    }
}
}  // namespace

void TFormTomesifter::RescanDocuments() {
    ScanRequest request;
    request.dir = EditDir->text();
    request.masks = EditExt->text();
    request.subdirs = CheckBoxSubDir->isChecked();
    request.filterOn = CheckBoxFilter->isChecked();
    request.filter = EditFilter->text();
    LBFiles->clear();
    const QList<DocumentEntry> entries = ScanDocumentEntries(request);
    QStringList texts;
    texts.reserve(entries.size());
    for (const DocumentEntry &e : entries)
        texts << e.text;
    // Row i of the list is entries[i] as long as this order is kept; the loop below attaches the
    // bytes by that index.
    LBFiles->addItems(texts);
    // A name that is not UTF-8 keeps its bytes beside the text shown.
    for (int i = 0; i < entries.size(); ++i)
        if (!entries[i].bytes.isEmpty())
            ListBytes::Set(LBFiles->item(i), entries[i].bytes);
    selectEntry(LBFiles, -1);
}

void TFormTomesifter::SpeedButtonRefreshDirClick() {
    RescanDocuments();
    // LastViewFile is a row number that the rescan leaves alone: the same row is shown again,
    // whichever document stands there now, and none is when the list has become too short for it.
    if (LastViewFile >= 0 && LastViewFile < LBFiles->count()) {
        selectEntry(LBFiles, LastViewFile);
        ShowCurrentDocument();
    }
}

void TFormTomesifter::ShowCurrentDocument() {
    const int index = LBFiles->currentRow();
    if (index < 0 || index >= LBFiles->count())
        return;
    // The bare title stays when the file turns out to be missing below.
    setWindowTitle(QStringLiteral("Tomesifter "));
    const QString entry = LBFiles->item(index)->text();
    // The file by its exact bytes; the viewer and the name suggestions get a text
    // path that opens that very file.
    const QString fullPath = NativeNames::TextPath(ListBytes::FullPath(EditDir->text(), LBFiles->item(index)));
    WBAll->Stop();
    if (Dupes)
        Dupes->DocumentShown(fullPath, ListBoxLines(ListBoxBazDir), EditDir->text());
    // For a file gone since the scan the viewer has been stopped and Dupes told, but LastViewFile
    // still holds the row of the last document passed to the viewer.
    if (!QFileInfo(fullPath).isFile())
        return;
    // Row 2 of 120 entries with a file of 1234567 bytes gives "Tomesifter [3,120] [1 234 567]
    // /sub/book.pdf".
    setWindowTitle(QStringLiteral("Tomesifter [") + QString::number(index + 1) + QLatin1Char(',') +
                   QString::number(LBFiles->count()) + QStringLiteral("] [") +
                   FileSizeText(fullPath) + QStringLiteral("] ") + entry);
    WBAll->Navigate(QStringLiteral("file://") + fullPath);
    EditDropText->clear();
    EditDropText->setToolTip(QString());
    LastViewFile = index;
    LoadNameSuggestions(fullPath);
}

// On the last row the selection stays and the same document is shown again; with no current row
// nothing happens.
void TFormTomesifter::NextDocument() {
    const int index = LBFiles->currentRow();
    if (index >= 0 && index < LBFiles->count() - 1)
        selectEntry(LBFiles, index + 1);
    ShowCurrentDocument();
}

void TFormTomesifter::PrevDocument() {
    const int index = LBFiles->currentRow();
    if (index > 0 && index < LBFiles->count())
        selectEntry(LBFiles, index - 1);
    ShowCurrentDocument();
}

void TFormTomesifter::LBFilesClick() { ShowCurrentDocument(); }
void TFormTomesifter::SpeedButtonNextFileClick() { NextDocument(); }
void TFormTomesifter::SpeedButtonPrevFileClick() { PrevDocument(); }

void TFormTomesifter::SpeedButtonGoToClick() {
    const std::optional<GoToResult> answer =
        FormGoToDoc->Ask(GoToRequest{LBFiles->count(), LBFiles->currentRow()});
    if (!answer)
        return;
    const QString &text = answer->number;
    bool ok = false;
    // The dialog turns away anything but digits, yet an empty text passes it, as does a number too
    // large for int such as 99999999999; both fail here.
    const int number = text.toInt(&ok);
    if (!ok) {
        Ui::ShowError(MessageTexts::NotAnInteger(text), this);
        return;
    }
    // Numbers count from 1 and rows from 0. "0" or a number past the count clears the selection,
    // and ShowCurrentDocument then returns before it touches the title or the viewer.
    selectEntry(LBFiles, number - 1);
    ShowCurrentDocument();
}

void TFormTomesifter::SpeedButtonOpenFileNewWinClick() {
    const int index = LBFiles->currentRow();
    if (index >= 0 && index < LBFiles->count())
        Ui::OpenWithUserApplication(
            NativeNames::TextPath(ListBytes::FullPath(EditDir->text(), LBFiles->item(index))));
}

void TFormTomesifter::SpeedButtonCFilesClick() {
    // isHidden() tells the panel's own state; isVisible() would also be false while a parent is
    // hidden, and the toggle would then go the wrong way.
    PanelFiles->setVisible(PanelFiles->isHidden());
}
