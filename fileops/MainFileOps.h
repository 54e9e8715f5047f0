#pragma once
// What the filing commands need to know of the release step.

// True when the last ReleaseDocument could not write its placeholder file; the
// command that called it must stop there and move nothing.
bool ReleaseDocumentFailed();
