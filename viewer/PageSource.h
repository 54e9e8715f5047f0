#pragma once
// The page-source interface behind the viewer, one implementation per format, each
// registered under its format's name (see DocumentFormats.h).
#include "viewer/PageBasics.h"
#include "viewer/DocumentText.h"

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

    // A source that decodes in another process may stop working: the decoder hung,
    // crashed or ran out of memory. Then this is Damaged, with the reason in *reason,
    // and the source renders nothing more. A source that opened to no pages says here why
    // it has none (Password, Unsupported, Damaged), with the detail in *reason.
    virtual OpenFailure Broken(QString * /*reason*/) const { return OpenFailure::None; }
    // From another thread: a page or size still being decoded after afterMs milliseconds
    // is given up (the source is broken afterwards). For a newer document, or the end.
    virtual void Interrupt(int /*afterMs*/) {}
    // The document's text layer where the source reads it itself (in its decoder
    // process): true, with *text set (nullptr for none). False: the text readers are asked.
    virtual bool TextLayer(std::unique_ptr<DocumentText> * /*text*/) { return false; }
    // A source that lays its document out after it opens (a book of flowing text, opened
    // under EarlyFirstPages) may know only its first pages at first: then this is false
    // until PageCount() is all of them. Pages are only ever added, at the end.
    virtual bool CountFinal() const { return true; }
    // Looks again how many pages are known: true when PageCount() or CountFinal() changed,
    // or the source broke (see Broken).
    virtual bool Grow() { return false; }
};

// While one lives on a thread, the books it opens that are laid out as they are read
// open as soon as their first page is known, the others counted after (see CountFinal):
// for the viewer, which shows page 1 meanwhile. Other readers get every page at once.
class EarlyFirstPages {
public:
    EarlyFirstPages();
    ~EarlyFirstPages();
    EarlyFirstPages(const EarlyFirstPages &) = delete;
    EarlyFirstPages &operator=(const EarlyFirstPages &) = delete;
};
bool FirstPagesEarly();

struct OpenedSource {
    std::unique_ptr<PageSource> source;
    OpenFailure failure = OpenFailure::None;
    QString detail;  // the decoder's own words, when it gave any
};

// The page rendered, or for a page that cannot be decoded a white page of that size
// saying so, in the words a damaged file gets.
QImage RenderPageOrNotice(PageSource &source, int page, const QSize &size);

// An image of size and format to draw a page into whose pixels lie where the program
// can pass them on as they are (the decoder helper: memory shared with the window); a
// null image where none is set up, and the source draws into an image of its own.
QImage SharedPageImage(const QSize &size, QImage::Format format);
using SharedPageImageFunction = QImage (*)(const QSize &size, QImage::Format format);
void SetSharedPageImage(SharedPageImageFunction make);

// Opens the file with the page source registered for its format, or through the
// opener a program that decodes elsewhere has set.
OpenedSource OpenPageSource(const QString &path);

// A program that decodes its documents in a helper process (the window) opens every
// file through this, in place of the page sources linked in. nullptr: those.
using PageSourceOpener = OpenedSource (*)(const QString &path);
void SetPageSourceOpener(PageSourceOpener open);

// Whether drawing the format's pages needs a GUI application (fonts, image plugins);
// so for a format without a page source here, which may be an image.
bool PagesNeedGuiApplication(const char *format);

// nullptr, with the reason in error, for a file that cannot be read as that format.
using OpenPagesFunction = std::unique_ptr<PageSource> (*)(const QString &path, QString *error);

enum class PagesNeed { CoreApplication, GuiApplication };

struct PageSourceEntry {
    const char *format;  // its name in the format table
    OpenPagesFunction open;
    PagesNeed needs;
    // For a format that only this library can tell (images, by Qt's image readers):
    // asked, in turn, for a file that the format table does not claim.
    bool (*recognise)(const QString &path) = nullptr;
};

struct PageSourceRegistrar {
    explicit PageSourceRegistrar(const PageSourceEntry &entry);
};

// The page source registered for the format in this program, or nullptr.
const PageSourceEntry *RegisteredPageSource(const char *format);

// In a page source's source, after its class (opened by its Open(path, error)):
//   TOME_PAGE_SOURCE(pdf, PdfPageSource, PagesNeed::CoreApplication);
// and a recognise function after the needs for a format the table does not claim. The
// library is linked whole (WHOLE_ARCHIVE), so that no registration is left out.
#define TOME_PAGE_SOURCE(format, Source, ...)                                                    \
    static const PageSourceRegistrar tome_page_source_##format(PageSourceEntry{                 \
        #format,                                                                                 \
        [](const QString &path, QString *error) -> std::unique_ptr<PageSource> {                 \
            return OpenAs<Source>(path, error);                                                  \
        },                                                                                       \
        __VA_ARGS__})
