// Opens a document with the page source registered for its format.
#include "viewer/PageSource.h"

#include "viewer/DocumentFormats.h"

#include <QPainter>

#include <atomic>

#include <cstring>
#include <vector>

// Keeps the table of page sources that registrars fill during static initialisation, and opens a
// file with the one that fits it. OpenPageSource checks the file first, then hands it to the
// installed opener if there is one, and otherwise picks a source by format name or recogniser. The
// installed function pointers are atomic and shared by all threads, while the wish for early first
// pages is counted per thread.
PageSource::~PageSource() = default;

namespace {
std::vector<PageSourceEntry> &entries() {
    // Built on first use, because registrars in other source files may run before this file's own
    // statics are initialised.
    static std::vector<PageSourceEntry> table;
    return table;
}

// The page source for the file: its format's by the table, else the first that
// recognises it itself.
const PageSourceEntry *sourceFor(const QString &path) {
    // A format the table claims never falls through to the recognisers: without a registered
    // source the answer is nullptr, which OpenPageSource reports as Unsupported.
    if (const DocumentFormat *format = FindDocumentFormat(path))
        return RegisteredPageSource(format->name);
    for (const PageSourceEntry &e : entries())
        if (e.recognise && e.recognise(path))
            return &e;
    return nullptr;
}
}  // namespace

PageSourceRegistrar::PageSourceRegistrar(const PageSourceEntry &entry) { entries().push_back(entry); }

// The result points into the vector, so it holds only until another entry is registered.
const PageSourceEntry *RegisteredPageSource(const char *format) {
    for (const PageSourceEntry &e : entries())
        if (std::strcmp(e.format, format) == 0)
            return &e;
    return nullptr;
}

bool PagesNeedGuiApplication(const char *format) {
    const PageSourceEntry *e = RegisteredPageSource(format);
    return !e || e->needs == PagesNeed::GuiApplication;
}

QImage RenderPageOrNotice(PageSource &source, int page, const QSize &size) {
    QImage image = source.Render(page, size);
    // An empty size leaves no room for a notice, so the null image is returned as it is.
    if (!image.isNull() || size.isEmpty())
        return image;
    image = QImage(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QFont font;
    // The text scales with the page but stays readable: 900 pixels wide gives 30-pixel letters,
    // 150 wide gives 8 instead of 5.
    font.setPixelSize(qMax(8, size.width() / 30));
    p.setFont(font);
    p.setPen(QColor(90, 90, 90));
    p.drawText(QRect(QPoint(0, 0), size).adjusted(size.width() / 10, 0, -size.width() / 10, 0),
               Qt::AlignCenter | Qt::TextWordWrap, OpenFailureText(OpenFailure::Damaged));
    return image;
}

namespace {
std::atomic<PageSourceOpener> g_opener{nullptr};
std::atomic<SharedPageImageFunction> g_sharedImage{nullptr};
}  // namespace

void SetSharedPageImage(SharedPageImageFunction make) { g_sharedImage = make; }

QImage SharedPageImage(const QSize &size, QImage::Format format) {
    // One load serves both the test and the call, so a change by another thread cannot come
    // between them.
    const SharedPageImageFunction make = g_sharedImage.load();
    return make ? make(size, format) : QImage();
}

void SetPageSourceOpener(PageSourceOpener open) { g_opener = open; }

OpenedSource OpenPageSource(const QString &path) {
    OpenedSource out;
    out.failure = CheckReadableFile(path);
    if (out.failure != OpenFailure::None)
        return out;
    // The opener's result is final: when it fails, the linked page sources are not tried.
    if (const PageSourceOpener open = g_opener.load())
        return open(path);
    const PageSourceEntry *entry = sourceFor(path);
    if (!entry) {
        out.failure = OpenFailure::Unsupported;
        return out;
    }
    QString error;
    out.source = entry->open(path, &error);
    // A source without pages counts as a failure, so a caller that gets a source can rely on at
    // least one page.
    if (!out.source || out.source->PageCount() <= 0) {
        // A source that opened to no pages may say why.
        QString reason;
        const OpenFailure why = out.source ? out.source->Broken(&reason) : OpenFailure::None;
        // Dropped only after Broken has been asked, so that a failed result carries no source.
        out.source.reset();
        out.failure = why != OpenFailure::None ? why : OpenFailure::Damaged;
        // The detail follows the failure: the source's reason when Broken named one, else whatever
        // open wrote to error.
        out.detail = why != OpenFailure::None ? reason : error;
    }
    return out;
}

namespace {
// A count rather than a flag, so guards can nest: with two alive, the end of the inner one leaves
// 1 and the wish still stands. A guard must end on the thread that made it.
thread_local int t_earlyFirstPages = 0;
}  // namespace

EarlyFirstPages::EarlyFirstPages() { ++t_earlyFirstPages; }
EarlyFirstPages::~EarlyFirstPages() { --t_earlyFirstPages; }
bool FirstPagesEarly() { return t_earlyFirstPages > 0; }
