#pragma once
// The window's documents decoded in its helper processes: page sources, text layers and
// document information that ask a helper (DecoderClient) for what they give.
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentText.h"
#include "decoder/DecoderClient.h"
#include "viewer/PageSource.h"

#include <QRectF>
#include <QVector>

#include <QString>


namespace RemoteDecoding {

// The helper program: TOMESIFTER_DECODER when it names a file, else tomesifter-decoder
// beside the program or in its module folder. Empty when there is none.
QString HelperProgram();

// Starts the window's two helpers, one for the viewer's pages and one shared by the
// readers in the background (names, information, outline), without waiting for them,
// and opens every document through them from now on.
void Start();
// Kills both helpers: whatever is still being decoded is given up at once, and nothing
// is decoded afterwards. For the program's end.
void Stop();

// The two helpers, while started (nullptr otherwise).
DecoderClient *PagesClient();
DecoderClient *ReadersClient();
// The helper that recognises scanned pages ahead of the user: started at its first use
// (nullptr before Start and after Stop), at the lowest priority, a page taking up to
// Limits::kOcrSeconds.
DecoderClient *OcrClient();
// The helper that lists and hashes the archives of the library for the duplicate check:
// started at its first use, at the lowest priority.
DecoderClient *ArchivesClient();

// What recognition would do for a document: whether its text calls for it (no ISBN in
// its text, pages without text), its page count and those pages (from 0).
struct OcrPlan {
    DecoderFailure failure = DecoderFailure::None;
    bool needed = false;
    int pageCount = 0;
    QVector<int> textless;
};
OcrPlan PlanRecognition(DecoderClient &client, const QString &path);

struct RecognisedPage {
    DecoderFailure failure = DecoderFailure::None;
    bool ready = false;  // the engine and its data are there
    bool drawn = false;  // the page could be drawn
    QString text;
};
// The text of a page (from 0), or of the part area of it (fractions of the page).
RecognisedPage RecognisePage(DecoderClient &client, const QString &path, int page, const QRectF &area = QRectF());

// Through a given helper.
OpenedSource OpenPages(DecoderClient &client, const QString &path);
std::unique_ptr<DocumentText> OpenText(DecoderClient &client, const DocumentFormat &format, const QString &path,
                                       QString *error);
DocumentInfo ReadInfo(DecoderClient &client, const QString &path, const std::atomic<bool> &cancel);

}  // namespace RemoteDecoding
