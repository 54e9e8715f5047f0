#pragma once
// Finding a text among the words of a page, letter case aside.
#include "viewer/DocumentText.h"

#include <QList>
#include <QRectF>
#include <QString>

// The text as find compares it: letter case folded (Ё and ё alike, Latin and Cyrillic),
// every run of blanks and line breaks one blank, no blank at the ends.
QString FindKey(const QString &text);

// Every place of the text among the words (in reading order, a blank between words,
// whatever line they stand on): for each hit the boxes it covers on the page, one per
// word, cut to the letters found where a hit begins or ends inside a word.
QList<QList<QRectF>> FindInWords(const QList<PageWord> &words, const QString &text);

// The hits of the text on a page (from 0) of the document, as find shows them: the
// page's plain text looked through first, which costs less than its words with their
// boxes, and those read only where the text is found (FindInWords).
QList<QList<QRectF>> FindOnPage(DocumentText &document, int page, const QString &text);
