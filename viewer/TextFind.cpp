// Finding a text among the words of a page, letter case aside.
#include "viewer/TextFind.h"

QString FindKey(const QString &text) { return text.toCaseFolded().simplified(); }

QList<QList<QRectF>> FindInWords(const QList<PageWord> &words, const QString &text) {
    QList<QList<QRectF>> hits;
    const QString key = FindKey(text);
    if (key.isEmpty() || words.isEmpty())
        return hits;
    // The page as one line, and where each word begins in it.
    QString line;
    QList<qsizetype> starts;
    QList<qsizetype> lengths;
    for (const PageWord &w : words) {
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        const QString folded = FindKey(w.text);
        starts << line.size();
        lengths << folded.size();
        line += folded;
    }
    for (qsizetype at = line.indexOf(key); at >= 0; at = line.indexOf(key, at + 1)) {
        const qsizetype end = at + key.size();
        QList<QRectF> boxes;
        for (int i = 0; i < words.size(); ++i) {
            const qsizetype s = starts[i], e = s + lengths[i];
            if (e <= at || s >= end || lengths[i] == 0)
                continue;
            // The part of the word's box that the hit covers, by its letters.
            const QRectF b = words[i].box;
            const double from = double(qMax(at, s) - s) / double(lengths[i]);
            const double to = double(qMin(end, e) - s) / double(lengths[i]);
            boxes << QRectF(b.left() + from * b.width(), b.top(), (to - from) * b.width(), b.height());
        }
        if (!boxes.isEmpty())
            hits << boxes;
    }
    return hits;
}

QList<QList<QRectF>> FindOnPage(DocumentText &document, int page, const QString &text) {
    // The page's plain text comes in the order it is drawn, which need not be the
    // order it is read in: a text that runs over two lines may stand apart there. So
    // the words are looked through where the plain text holds the text, or each of its
    // words when it has several; a page that lacks one of them has no hit.
    const QString key = FindKey(text), plain = FindKey(document.pageText(page));
    if (!plain.contains(key)) {
        const QStringList words = key.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() < 2)
            return {};
        for (const QString &w : words)
            if (!plain.contains(w))
                return {};
    }
    return FindInWords(document.pageWords(page), text);
}
