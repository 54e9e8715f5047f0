#pragma once
// The viewer's thread that opens, renders and closes documents.
#include "viewer/DocumentText.h"
#include "viewer/PageSource.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QSizeF>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

// The thread that opens, renders and closes the viewer's documents, so that the
// UI thread never waits for a decoder. Only the newest wish counts: a new document
// replaces any older one not yet opened, and a new list of wanted pages replaces
// the old list. Results reach the receiver's thread as queued calls.
class RenderWorker : public QThread {
public:
    struct Opened {
        quint64 generation = 0;
        // One per page, empty when the file could not be opened. Only the first page's
        // is measured at once; the others stand in as its copies until sizesKnown.
        QList<QSizeF> sizes;
        OpenFailure failure = OpenFailure::None;
        QString detail;
        // Whether those are all the pages; a book laid out as it is read opens at its first.
        bool final = true;
    };
    struct Callbacks {
        std::function<void(const Opened &)> opened;
        std::function<void(quint64 generation, int page, const QImage &image)> pageReady;
        std::function<void(quint64 generation)> released;  // the file of an earlier show is closed
        // More pages known of a book still being laid out: count in all, the new ones of
        // size (until measured); final: that is all of them.
        std::function<void(quint64 generation, int count, const QSizeF &size, bool final)> grown;
        // Every page's own size, measured while no page was wanted.
        std::function<void(quint64 generation, const QList<QSizeF> &sizes)> sizesKnown;
        // The words of a page's text layer (empty for a page without one).
        std::function<void(quint64 generation, int page, const QList<PageWord> &words)> wordsReady;
        // The hits of a find on a page (each its boxes on the page); last: the find
        // has gone through every page.
        std::function<void(quint64 find, int page, const QList<QList<QRectF>> &hits, bool last)> found;
    };

    RenderWorker(QObject *receiver, Callbacks callbacks);
    ~RenderWorker() override;  // closes the file and ends the thread

    // Closes the file shown and opens path ("" to open nothing). Returns the new
    // generation, which every later result carries.
    quint64 Show(const QString &path);
    // The pages wanted now, most needed first, width pixels wide.
    void Want(quint64 generation, int width, const QList<int> &pages);
    // The pages whose words are wanted, most needed first; read once no page is
    // wanted, so that they never hold up a page's drawing.
    void WantWords(quint64 generation, const QList<int> &pages);
    // Looks for the text through the pages from the first, one page at a time while
    // nothing else is wanted; a new find, or document, ends the one before. Returns the
    // find's number, which its results carry; an empty text finds nothing.
    quint64 Find(quint64 generation, const QString &text);
    // Whether a document file is open right now.
    bool HoldsFile() const { return m_holds.load(); }

protected:
    void run() override;

private:
    // Closes the source (telling the other thread first).
    void dropSource(std::unique_ptr<PageSource> &source);

private:
    QObject *m_receiver;
    Callbacks m_callbacks;

    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_quit = false;
    quint64 m_wantGeneration = 0;
    QString m_wantPath;
    int m_wantWidth = 0;
    QList<int> m_wantPages;
    QList<int> m_wantWords;
    quint64 m_findId = 0;
    QString m_findText;
    int m_findPage = -1;  // the next page to look through; -1: no find running

    std::atomic<bool> m_holds{false};
    // The source open, for interrupting a page still being decoded (under m_mutex).
    PageSource *m_current = nullptr;
};
