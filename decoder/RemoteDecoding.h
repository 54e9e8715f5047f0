#pragma once
// The window's documents decoded in its helper processes: page sources, text layers and
// document information that ask a helper (DecoderClient) for what they give.
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentText.h"
#include "viewer/PageSource.h"

#include <QString>

class DecoderClient;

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

// Through a given helper.
OpenedSource OpenPages(DecoderClient &client, const QString &path);
std::unique_ptr<DocumentText> OpenText(DecoderClient &client, const DocumentFormat &format, const QString &path,
                                       QString *error);
DocumentInfo ReadInfo(DecoderClient &client, const QString &path, const std::atomic<bool> &cancel);

}  // namespace RemoteDecoding
