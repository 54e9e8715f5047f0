// The viewer's thread that opens, renders and closes documents.
#include "viewer/RenderWorker.h"

#include "viewer/DocumentFormats.h"
#include "viewer/TextFind.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QMutexLocker>

namespace {
constexpr qint64 kMeasureDelayMs = 200;
// How often a book still being laid out is asked for the pages it knows, while no page
// is wanted.
constexpr qint64 kGrowPollMs = 5;
// A page of the document before that is still being decoded this long after another
// document is asked for is given up: its decoder is started afresh for the new one.
constexpr int kGiveUpForNewerMs = 1000;
}

RenderWorker::RenderWorker(QObject *receiver, Callbacks callbacks)
    : m_receiver(receiver), m_callbacks(std::move(callbacks)) {
    start();
}

RenderWorker::~RenderWorker() {
    {
        QMutexLocker lock(&m_mutex);
        m_quit = true;
        if (m_current)
            m_current->Interrupt(0);
        m_wake.wakeAll();
    }
    wait();
}

void RenderWorker::dropSource(std::unique_ptr<PageSource> &source) {
    if (!source)
        return;
    {
        QMutexLocker lock(&m_mutex);
        m_current = nullptr;
    }
    source->Close();
    source.reset();
}

quint64 RenderWorker::Show(const QString &path) {
    QMutexLocker lock(&m_mutex);
    ++m_wantGeneration;
    m_wantPath = path;
    m_wantPages.clear();
    m_wantWords.clear();
    m_findPage = -1;
    ++m_findId;
    if (m_current)
        m_current->Interrupt(kGiveUpForNewerMs);
    m_wake.wakeAll();
    return m_wantGeneration;
}

void RenderWorker::Want(quint64 generation, int width, const QList<int> &pages) {
    QMutexLocker lock(&m_mutex);
    if (generation != m_wantGeneration)
        return;
    m_wantWidth = width;
    m_wantPages = pages;
    m_wake.wakeAll();
}

void RenderWorker::WantWords(quint64 generation, const QList<int> &pages) {
    QMutexLocker lock(&m_mutex);
    if (generation != m_wantGeneration)
        return;
    m_wantWords = pages;
    m_wake.wakeAll();
}

quint64 RenderWorker::Find(quint64 generation, const QString &text) {
    QMutexLocker lock(&m_mutex);
    ++m_findId;
    m_findText = text;
    m_findPage = generation == m_wantGeneration && !FindKey(text).isEmpty() ? 0 : -1;
    m_wake.wakeAll();
    return m_findId;
}

void RenderWorker::run() {
    std::unique_ptr<PageSource> source;
    // The text layer of the file open, opened when its words are first wanted.
    std::unique_ptr<DocumentText> text;
    bool textTried = false;
    QString openPath;
    quint64 openGeneration = 0;
    QList<QSizeF> sizes;  // measured so far
    // The pages in view are wanted right after an open, and a reader flicking through
    // books moves on soon: measuring the rest waits a moment after the open.
    QElapsedTimer sinceOpen, sinceGrown;
    for (;;) {
        QMutexLocker lock(&m_mutex);
        // Words and finds wait for a book's last page to be known (its text, too, is all
        // laid out by then).
        const bool growing = source && !source->CountFinal();
        while (!m_quit && openGeneration == m_wantGeneration && m_wantPages.isEmpty() &&
               ((m_wantWords.isEmpty() && m_findPage < 0) || !source || growing)) {
            if (growing) {
                const qint64 left = kGrowPollMs - sinceGrown.elapsed();
                if (left <= 0)
                    break;
                m_wake.wait(&m_mutex, QDeadlineTimer(left));
                continue;
            }
            if (!source || sizes.size() >= source->PageCount()) {
                m_wake.wait(&m_mutex);
                continue;
            }
            const qint64 left = kMeasureDelayMs - sinceOpen.elapsed();
            if (left <= 0)
                break;
            m_wake.wait(&m_mutex, QDeadlineTimer(left));
        }
        if (m_quit)
            break;
        if (openGeneration != m_wantGeneration) {
            // Let go of the old file before anything else, even if the new one fails.
            const quint64 generation = m_wantGeneration;
            const QString path = m_wantPath;
            // Told under the lock, so that a Stop coming after this sees the file held.
            if (!path.isEmpty())
                m_holds = true;
            lock.unlock();
            text.reset();
            textTried = false;
            dropSource(source);
            openPath = path;
            sizes.clear();
            sinceOpen.start();
            openGeneration = generation;
            if (path.isEmpty()) {
                m_holds = false;
                QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.released, generation] {
                    cb(generation);
                }, Qt::QueuedConnection);
                continue;
            }
            OpenedSource opened;
            {
                EarlyFirstPages early;
                opened = OpenPageSource(path);
            }
            sinceGrown.start();
            Opened result;
            result.generation = generation;
            result.failure = opened.failure;
            result.detail = opened.detail;
            if (opened.source) {
                source = std::move(opened.source);
                {
                    QMutexLocker current(&m_mutex);
                    m_current = source.get();
                }
                // Measuring every page of a long book can take seconds (DjVu): the
                // first page's size stands for all until the pages are measured.
                sizes << source->PageSize(0);
                result.sizes = QList<QSizeF>(source->PageCount(), sizes.first());
                result.final = source->CountFinal();
                if (source->Broken(&result.detail) != OpenFailure::None) {
                    dropSource(source);
                    result.failure = OpenFailure::Damaged;
                    result.sizes.clear();
                }
            }
            if (!source)
                m_holds = false;
            QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.opened, result] {
                cb(result);
            }, Qt::QueuedConnection);
            continue;
        }
        // A source whose decoder has failed costs its document only: the document is
        // shown as one that cannot be read, with the reason.
        auto failedNow = [&]() {
            Opened failed;
            if (!source || source->Broken(&failed.detail) == OpenFailure::None)
                return false;
            text.reset();
            dropSource(source);
            m_holds = false;
            failed.generation = openGeneration;
            failed.failure = OpenFailure::Damaged;
            QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.opened, failed] {
                cb(failed);
            }, Qt::QueuedConnection);
            return true;
        };
        // The words of a page of the text layer, opened when first needed.
        auto hasPage = [&](int page) {
            if (!textTried) {
                textTried = true;
                QString error;
                if (!source || !source->TextLayer(&text))
                    if (const DocumentFormat *format = FindDocumentFormat(openPath))
                        text = OpenDocumentText(*format, openPath, &error);
            }
            return text && page >= 0 && page < text->pageCount();
        };
        auto wordsOf = [&](int page) { return hasPage(page) ? text->pageWords(page) : QList<PageWord>(); };
        if (m_wantPages.isEmpty() && growing) {
            const quint64 generation = openGeneration;
            lock.unlock();
            const bool changed = source->Grow();
            sinceGrown.start();
            if (failedNow() || !changed)
                continue;
            const int count = source->PageCount();
            const QSizeF size = source->PageSize(count - 1);
            const bool final = source->CountFinal();
            QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.grown, generation, count, size, final] {
                if (cb)
                    cb(generation, count, size, final);
            }, Qt::QueuedConnection);
            continue;
        }
        if (m_wantPages.isEmpty() && !m_wantWords.isEmpty() && source) {
            const int page = m_wantWords.takeFirst();
            const quint64 generation = openGeneration;
            lock.unlock();
            const QList<PageWord> words = wordsOf(page);
            QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.wordsReady, generation, page, words] {
                if (cb)
                    cb(generation, page, words);
            }, Qt::QueuedConnection);
            continue;
        }
        if (m_wantPages.isEmpty() && m_findPage >= 0 && source) {
            const int page = m_findPage;
            const quint64 find = m_findId;
            const QString wanted = m_findText;
            const int pages = source->PageCount();
            lock.unlock();
            QList<QList<QRectF>> hits;
            if (hasPage(page))
                hits = FindOnPage(*text, page, wanted);
            lock.relock();
            if (find != m_findId)
                continue;
            m_findPage = page + 1 < pages ? page + 1 : -1;
            const bool last = m_findPage < 0;
            lock.unlock();
            QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.found, find, page, hits, last] {
                if (cb)
                    cb(find, page, hits, last);
            }, Qt::QueuedConnection);
            continue;
        }
        if (m_wantPages.isEmpty()) {
            // Nothing wanted: measure one more page (a DjVu page can take a while),
            // then look for wishes again.
            lock.unlock();
            sizes << source->PageSize(int(sizes.size()));
            if (failedNow())
                continue;
            if (sizes.size() == source->PageCount() && source->CountFinal()) {
                QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.sizesKnown, g = openGeneration, sizes] {
                    cb(g, sizes);
                }, Qt::QueuedConnection);
            }
            continue;
        }
        const int page = m_wantPages.first();
        const int width = m_wantWidth;
        const quint64 generation = openGeneration;
        lock.unlock();

        QImage image;
        if (source && page >= 0 && page < source->PageCount())
            image = RenderPageOrNotice(*source, page, PageSizeForWidth(source->PageSize(page), width));
        if (failedNow())
            continue;

        lock.relock();
        // A newer wish that still lists this page at this width has it now.
        if (generation == m_wantGeneration && width == m_wantWidth)
            m_wantPages.removeAll(page);
        lock.unlock();
        QMetaObject::invokeMethod(m_receiver, [cb = m_callbacks.pageReady, generation, page, image] {
            cb(generation, page, image);
        }, Qt::QueuedConnection);
    }
    text.reset();
    dropSource(source);
    m_holds = false;
}
