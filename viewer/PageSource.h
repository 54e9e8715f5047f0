#pragma once
// The page-source interface behind the viewer, one implementation per format.
#include "viewer/PageBasics.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

// One document format behind the viewer: a number of pages, each with a size,
// rendered on demand into an image. A source is used from one thread at a time.
class PageSource {
public:
    virtual ~PageSource();
    virtual int PageCount() const = 0;
    // The page's size in points (1/72 inch), as shown (a page's own rotation applied).
    virtual QSizeF PageSize(int page) const = 0;
    // The page (from 0) scaled to exactly size, on white. A null image when the page
    // cannot be decoded.
    virtual QImage Render(int page, const QSize &size) = 0;
    // Lets go of the file; after this the source renders nothing.
    virtual void Close() {}
};

struct OpenedSource {
    std::unique_ptr<PageSource> source;
    OpenFailure failure = OpenFailure::None;
    QString detail;  // the decoder's own words, when it gave any
};

// The page rendered, or for a page that cannot be decoded a white page of that size
// saying so, in the words a damaged file gets.
QImage RenderPageOrNotice(PageSource &source, int page, const QSize &size);

// Opens the file with the page source for its type (PDF, DjVu, images, plain text).
OpenedSource OpenPageSource(const QString &path);

// Per-format constructors; each returns nullptr and fills error when the file
// cannot be read as that format.
std::unique_ptr<PageSource> OpenPdfSource(const QString &path, QString *error);
std::unique_ptr<PageSource> OpenDjvuSource(const QString &path, QString *error);
std::unique_ptr<PageSource> OpenImageSource(const QString &path, QString *error);
std::unique_ptr<PageSource> OpenTextSource(const QString &path, QString *error);
