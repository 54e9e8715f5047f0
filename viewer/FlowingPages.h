#pragma once
// Books of flowing text (FictionBook, EPUB) shown as pages: the book read into parts of
// simple HTML with its images named, laid out at a fixed page size (A5), its cover first.
// One layout serves the pages drawn and the text read, so both count the same pages.
#include "viewer/DocumentText.h"
#include "viewer/PageSource.h"

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>

#include <functional>
#include <memory>
#include <vector>

class QTextDocument;

// What a reader of a book format makes of a file.
struct FlowingBook {
    // The bytes of an image by the name the HTML gives it (empty when there is none);
    // asked from the threads that lay the book out and draw it.
    std::function<QByteArray(const QString &name)> image;
    QString coverImage;  // the cover's name; empty for none
    QStringList parts;   // HTML; each part starts on a new page
    // Told by the reader of each part whose HTML is final, while it reads on; empty: none.
    std::function<void(int part)> partDone;
    // Set while the reader reads when its book is no longer wanted: it gives up soon.
    const std::atomic<bool> *stop = nullptr;
    bool Stopped() const { return stop && stop->load(std::memory_order_relaxed); }
    // The file's bytes when they have been read already (by the cover's finder); empty:
    // the reader reads them.
    QByteArray fileBytes;
    QString title, author;
    QStringList isbns;   // as the book's own description writes them

    // An <img> for the image sized to fit the page's text, or an empty text when there
    // is no such image.
    QString ImageTag(const QString &name);
    QStringList imageNames;  // of the images the tags show, by their number
};

// Reads the file at path into *book; false, with the reason, when it cannot.
using ReadBookFunction = bool (*)(const QString &path, FlowingBook *book, QString *error);

// What page 1 needs, found without reading the whole book: the cover (the picture's bytes
// in *cover, its name in book->coverImage, or none) and perhaps the file's bytes (in
// book->fileBytes). Unsure: false with *error empty, and the book read tells. False with
// a reason: the file cannot be read at all.
using FindCoverFunction = bool (*)(const QString &path, FlowingBook *book, QByteArray *cover, QString *error);

// The pages of a book, read and laid out on threads of their own (kept, with the fonts
// they have loaded, for the next book): the parts counted side by side, so that a long
// book is counted in a fraction of the time of one part after another, and each laid
// out for good when first shown. Its pages are known from the first on, as they are
// counted: the cover (when it is found ahead of the read), then each part in turn.
class FlowingPages {
public:
    FlowingPages(ReadBookFunction read, FindCoverFunction findCover, const QString &path);
    // Stops reading and counting; what runs still ends on its own.
    ~FlowingPages();

    // Until the first page is known, or the book counted whole (perhaps to no pages):
    // false, with the reason, when the book cannot be read.
    bool WaitFirstPage(QString *error) const;
    // Until every page is counted; false, with the reason, when the book cannot be read.
    bool WaitCounted(QString *error) const;
    // The pages known now, and whether that is all of them; a book that cannot be read
    // after all says why in *error (and has no more pages).
    int PageCount() const;
    bool Counted(QString *error = nullptr) const;

    QSizeF PageSize(int page) const;
    // A page of text is drawn once the book is read.
    QImage Render(int page, const QSize &size);
    // Once the book is counted.
    QString PageText(int page) const;
    const FlowingBook &Book() const;  // once the book is counted

    struct Loading;

private:
    struct Page {
        int part = -1;  // -1: the cover
        int index = 0;  // the page within its part
    };
    std::shared_ptr<Loading> m_loading;
    QImage m_cover;  // decoded when first drawn
    mutable std::vector<std::unique_ptr<QTextDocument>> m_parts;  // laid out when first shown
    mutable std::vector<std::vector<int>> m_pageStarts;
    Page pageAt(int page) const;
    const std::vector<int> &pageStarts(int part) const;
    QTextDocument &part(int index) const;
};

// The book at path read by read and laid out, counted whole; nullptr, with the reason,
// when it cannot be read. A book still open on the same thread (its pages shown, its
// text asked for next) is shared rather than read and laid out again. firstPages: it is
// given back once its first page is known (see FirstPagesEarly), the rest counted meanwhile.
std::shared_ptr<FlowingPages> OpenFlowingPages(ReadBookFunction read, FindCoverFunction findCover,
                                               const QString &path, bool firstPages, QString *error);

// For tests: while held, no book is read nor any part of it counted (a book found to
// have a cover shows only that; the first page of one without waits).
void HoldFlowingCount(bool held);

// The page source and the text reader of a book format read by Read, whose cover
// FindCover finds ahead of the read (nullptr: the read tells).
template <ReadBookFunction Read, FindCoverFunction FindCover = nullptr>
class FlowingPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) {
        m_pages = OpenFlowingPages(Read, FindCover, path, FirstPagesEarly(), error);
        m_final = false;
        if (m_pages)
            Grow();
        return m_pages != nullptr;
    }
    int PageCount() const override { return m_count; }
    QSizeF PageSize(int page) const override {
        return m_pages && page < m_count ? m_pages->PageSize(page) : QSizeF();
    }
    QImage Render(int page, const QSize &size) override {
        return m_pages && page < m_count ? m_pages->Render(page, size) : QImage();
    }
    void Close() override {
        m_pages.reset();
        m_count = 0;
    }
    bool CountFinal() const override { return m_final; }
    bool Grow() override {
        if (!m_pages || m_final)
            return false;
        const int before = m_count;
        m_final = m_pages->Counted(&m_failure);
        m_count = m_failure.isEmpty() ? m_pages->PageCount() : 0;
        return m_final || m_count != before;
    }
    OpenFailure Broken(QString *reason) const override {
        if (m_failure.isEmpty())
            return OpenFailure::None;
        *reason = m_failure;
        return OpenFailure::Damaged;
    }

private:
    std::shared_ptr<FlowingPages> m_pages;
    int m_count = 0;
    bool m_final = true;
    QString m_failure;  // found after the open
};

template <ReadBookFunction Read, FindCoverFunction FindCover = nullptr>
class FlowingText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) {
        return (m_pages = OpenFlowingPages(Read, FindCover, path, false, error)) != nullptr;
    }
    int pageCount() const override { return m_pages->PageCount(); }
    QString pageText(int page) override { return m_pages->PageText(page); }
    QString title() override { return m_pages->Book().title; }
    QString author() override { return m_pages->Book().author; }
    QStringList metadataIsbns() override { return m_pages->Book().isbns; }

private:
    std::shared_ptr<FlowingPages> m_pages;
};

// An XML file as UTF-8 without its declaration, decoded by that declaration: UTF-8,
// UTF-16 (by its byte-order mark) or Windows-1251; a missing, broken or unknown one is
// read as UTF-8 when the bytes are UTF-8, else as Windows-1251.
QByteArray XmlAsUtf8(const QByteArray &bytes);
