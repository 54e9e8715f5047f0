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
    QString title, author;
    QStringList isbns;   // as the book's own description writes them

    // An <img> for the image sized to fit the page's text, or an empty text when there
    // is no such image.
    QString ImageTag(const QString &name);
    QStringList imageNames;  // of the images the tags show, by their number
};

// Reads the file at path into *book; false, with the reason, when it cannot.
using ReadBookFunction = bool (*)(const QString &path, FlowingBook *book, QString *error);

// The pages of a book: its parts counted side by side on a few threads (kept, with the
// fonts they have loaded, for the next book), so that a long book is counted in a
// fraction of the time of one part after another, and each laid out for good when first
// shown.
class FlowingPages {
public:
    // counts: the pages of the parts counted already, -1 (or missing) for the others.
    FlowingPages(FlowingBook book, std::vector<int> counts);
    ~FlowingPages();
    int PageCount() const { return int(m_pages.size()); }
    QSizeF PageSize(int page) const;
    QImage Render(int page, const QSize &size);
    QString PageText(int page) const;
    const FlowingBook &Book() const { return m_book; }

private:
    struct Page {
        int part = -1;  // -1: the cover
        int index = 0;  // the page within its part
    };
    FlowingBook m_book;
    QImage m_cover;  // decoded when first drawn
    QSizeF m_coverSize;
    mutable std::vector<std::unique_ptr<QTextDocument>> m_parts;  // laid out when first shown
    std::vector<Page> m_pages;
    mutable std::vector<std::vector<int>> m_pageStarts;
    const std::vector<int> &pageStarts(int part) const;
    QTextDocument &part(int index) const;
};

// The book at path read by read and laid out; nullptr, with the reason, when it cannot be
// read. A book still open on the same thread (its pages shown, its text asked for next)
// is shared rather than read and laid out again.
std::shared_ptr<FlowingPages> OpenFlowingPages(ReadBookFunction read, const QString &path, QString *error);

// The page source and the text reader of a book format read by Read.
template <ReadBookFunction Read>
class FlowingPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) { return (m_pages = OpenFlowingPages(Read, path, error)) != nullptr; }
    int PageCount() const override { return m_pages ? m_pages->PageCount() : 0; }
    QSizeF PageSize(int page) const override { return m_pages ? m_pages->PageSize(page) : QSizeF(); }
    QImage Render(int page, const QSize &size) override { return m_pages ? m_pages->Render(page, size) : QImage(); }
    void Close() override { m_pages.reset(); }

private:
    std::shared_ptr<FlowingPages> m_pages;
};

template <ReadBookFunction Read>
class FlowingText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) { return (m_pages = OpenFlowingPages(Read, path, error)) != nullptr; }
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
