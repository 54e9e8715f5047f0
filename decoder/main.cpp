// tomesifter-decoder: the window's helper that decodes documents (pages, text layer,
// information, outline) with limits on its memory, time and rights, so that a document
// that hangs, crashes or floods its decoder costs that document only.
#include "decoder/Limits.h"
#include "decoder/Protocol.h"
#include "names/DocumentNames.h"
#include "ocr/Recogniser.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentText.h"
#include "viewer/PackedInside.h"
#include "viewer/FlowingPages.h"
#include "viewer/PageSource.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <utility>
#include <vector>
#include <unistd.h>

using namespace DecoderProtocol;

namespace {
// Sizes are measured for at most about this long a request (a page at least), so that a
// page or another document wanted meanwhile waits about as little as for one page measured.
constexpr qint64 kSizesBudgetNs = 2'000'000;
// Past this after a document is let go, its memory is handed back to the system.
constexpr qint64 kTrimResidentBytes = 96LL * 1024 * 1024;

struct Document {
    std::unique_ptr<PageSource> pages;
    std::unique_ptr<DocumentText> text;
};
std::map<quint32, Document> g_documents;
quint32 g_nextHandle = 1;
bool g_seams = false;
// A seam to run as the next page is drawn ("sleep", "allocate", "crash"), and its argument.
QString g_onRender, g_onRenderArgument;
// A count the next Count answers with, whatever the document has (a broken answer, for tests).
std::optional<qint32> g_nextCount;

[[noreturn]] void noMemory() {
    static const char message[] = "tomesifter-decoder: out of memory\n";
    ssize_t ignored = write(STDERR_FILENO, message, sizeof message - 1);
    (void)ignored;
    _exit(kExitNoMemory);
}

qint64 residentBytes() {
    FILE *f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return qint64(resident) * sysconf(_SC_PAGESIZE);
}

// After a document is let go: its memory back to the system, and whether the helper
// stays big all the same (then the window starts a fresh one).
bool grownBig() {
    // Trimming costs a millisecond: only where a document has left much behind.
    if (residentBytes() <= kTrimResidentBytes)
        return false;
    malloc_trim(0);
    return residentBytes() > kBigResidentBytes;
}

Document *find(quint32 handle) {
    auto it = g_documents.find(handle);
    return it == g_documents.end() ? nullptr : &it->second;
}

// The page memory files. One is lent to the window with each page and drawn into again
// once the window has marked it let go of (the file's last byte, see Protocol.h): a page
// then costs no new memory to be found, cleared and mapped, nor the window any to free.
// The helper maps a file only while it draws into it, so that the pages the window
// keeps count neither against the helper's address space nor its size.
enum class Use { Free, Drawn, Lent };
struct PageBuffer {
    int fd;
    size_t capacity;  // the bytes for pixels, before the mark
    Use use;
};
std::vector<PageBuffer> g_buffers;  // the one used longest ago first
// Of the files the window has let go of, so many and so large are kept for the pages to come.
constexpr int kFreeBuffersKept = 4;
constexpr size_t kFreeBytesKept = 48u * 1024 * 1024;
// The files lent are forgotten past this many (the window's mapping keeps its own).
constexpr size_t kLentBuffersKept = 64;

PageBuffer *bufferOf(int fd) {
    for (PageBuffer &b : g_buffers)
        if (b.fd == fd)
            return &b;
    return nullptr;
}

bool windowLetGo(const PageBuffer &b) {
    char mark = 0;
    return pread(b.fd, &mark, 1, off_t(b.capacity)) == 1 && mark != 0;
}

// A file to draw a page of bytes into: one let go of that is large enough and not much
// larger, else a new one; -1 when none can be made.
int drawingBuffer(size_t bytes) {
    std::optional<size_t> best;
    for (size_t i = 0; i < g_buffers.size(); ++i) {
        PageBuffer &b = g_buffers[i];
        if (b.use == Use::Lent && windowLetGo(b))
            b.use = Use::Free;
        if (b.use == Use::Free && b.capacity >= bytes && b.capacity / 2 <= bytes &&
            (!best || b.capacity < g_buffers[*best].capacity))
            best = i;
    }
    PageBuffer taken{};
    if (best) {
        taken = g_buffers[*best];
        g_buffers.erase(g_buffers.begin() + qsizetype(*best));
        const char held = 0;
        if (pwrite(taken.fd, &held, 1, off_t(taken.capacity)) != 1) {
            close(taken.fd);
            return -1;
        }
    } else {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        taken.capacity = (bytes + page - 1) / page * page;
        taken.fd = memfd_create("tomesifter-page", MFD_CLOEXEC | MFD_ALLOW_SEALING);
        if (taken.fd < 0)
            return -1;
        // Sealed at its size, so that the window's mapping never loses its pages.
        if (ftruncate(taken.fd, off_t(taken.capacity + 1)) != 0 ||
            fcntl(taken.fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_SEAL) != 0) {
            close(taken.fd);
            return -1;
        }
    }
    taken.use = Use::Drawn;
    g_buffers.push_back(taken);
    // Kept besides: the newest files let go of, so many and so large, and the newest lent.
    int freeKept = 0;
    size_t freeBytes = 0, lentKept = 0;
    for (qsizetype i = qsizetype(g_buffers.size()) - 2; i >= 0; --i) {
        const PageBuffer &b = g_buffers[size_t(i)];
        bool keep = true;
        if (b.use == Use::Lent)
            keep = ++lentKept <= kLentBuffersKept;
        else if (b.use == Use::Free)
            keep = freeKept < kFreeBuffersKept && freeBytes + b.capacity <= kFreeBytesKept;
        if (keep && b.use == Use::Free) {
            ++freeKept;
            freeBytes += b.capacity;
        }
        if (!keep) {
            close(b.fd);
            g_buffers.erase(g_buffers.begin() + i);
        }
    }
    return taken.fd;
}

// The page images drawn into memory files, by their pixels: the file of each.
std::map<const uchar *, int> g_shared;

struct Mapped {
    void *address;
    size_t bytes;
};
void unmapShared(void *info) {
    auto *m = static_cast<Mapped *>(info);
    // A page drawn but never sent leaves its file free at once.
    if (PageBuffer *b = bufferOf(g_shared[static_cast<const uchar *>(m->address)]))
        if (b->use == Use::Drawn)
            b->use = Use::Free;
    g_shared.erase(static_cast<const uchar *>(m->address));
    munmap(m->address, m->bytes);
    delete m;
}

// A page source draws straight into a memory file, which the window then maps.
QImage sharedImage(const QSize &size, QImage::Format format) {
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    if (size.isEmpty() || depth <= 0)
        return QImage();
    const qsizetype bytesPerLine = ((qsizetype(size.width()) * depth + 31) / 32) * 4;
    const size_t bytes = size_t(bytesPerLine) * size_t(size.height());
    const int fd = drawingBuffer(bytes);
    if (fd < 0)
        return QImage();
    // Its pages mapped in one go, not one fault at a time as they are written.
    void *map = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0);
    if (map == MAP_FAILED) {
        bufferOf(fd)->use = Use::Free;
        return QImage();
    }
    g_shared[static_cast<const uchar *>(map)] = fd;
    return QImage(static_cast<uchar *>(map), size.width(), size.height(), bytesPerLine, format, unmapShared,
                  new Mapped{map, bytes});
}

// The page as an image in a memory file (itself, when drawn into one; a copy otherwise),
// and that file; a null image when none can be made.
QImage pageMemory(QImage image, int *fd) {
    auto shared = g_shared.find(image.constBits());
    if (shared == g_shared.end() && !image.isNull()) {
        QImage copy = sharedImage(image.size(), image.format());
        if (copy.isNull())
            return QImage();
        for (int y = 0; y < image.height(); ++y)
            std::memcpy(copy.scanLine(y), image.constScanLine(y), size_t(image.bytesPerLine()));
        image = std::move(copy);
        shared = g_shared.find(image.constBits());
    }
    if (shared == g_shared.end())
        return QImage();
    *fd = shared->second;
    return image;
}

// What a test may ask of a helper started for tests, to see the limits hold.
int seam(const QString &what, const QString &argument) {
    if (what == QLatin1String("sleep")) {
        std::this_thread::sleep_for(std::chrono::milliseconds(argument.toInt()));
        return 0;
    }
    if (what == QLatin1String("allocate")) {
        const size_t bytes = size_t(argument.toLongLong());
        char *p = new char[bytes];
        std::memset(p, 1, bytes);
        const int sum = p[bytes / 2];
        delete[] p;
        return sum;
    }
    if (what == QLatin1String("write")) {
        const int fd = open(argument.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const int e = fd < 0 ? errno : 0;
        if (fd >= 0)
            close(fd);
        return e;
    }
    if (what == QLatin1String("tcp")) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int e = fd < 0 ? errno : 0;
        if (fd >= 0)
            close(fd);
        return e;
    }
    if (what == QLatin1String("crash"))
        std::abort();
    if (what == QLatin1String("next-count")) {
        g_nextCount = argument.toInt();
        return 0;
    }
    if (what == QLatin1String("hold-count")) {
        HoldFlowingCount(argument == QLatin1String("1"));
        return 0;
    }
    if (what == QLatin1String("next-render")) {
        const qsizetype colon = argument.indexOf(QLatin1Char(':'));
        g_onRender = argument.left(colon);
        g_onRenderArgument = colon < 0 ? QString() : argument.mid(colon + 1);
        return 0;
    }
    return -1;
}

// The document being recognised, kept open from one page to the next.
struct Scan {
    QString path;
    std::unique_ptr<PageSource> pages;
};
Scan g_scan;

PageSource *scanPages(const QString &path) {
    if (g_scan.path != path || !g_scan.pages) {
        if (g_scan.pages)
            g_scan.pages->Close();
        g_scan.pages = OpenPageSource(path).source;
        g_scan.path = path;
    }
    return g_scan.pages.get();
}

// The engine, loaded with its languages at the first page recognised.
Recogniser &recogniser() {
    static Recogniser engine;
    return engine;
}

QByteArray answer(Reader &request) {
    quint8 op = 0;
    request >> op;
    Writer reply;
    switch (Op(op)) {
    case Op::Open: {
        QString path;
        request >> path;
        OpenedSource opened;
        {
            // The viewer shows a book's first page while the rest is laid out.
            EarlyFirstPages early;
            opened = OpenPageSource(path);
        }
        quint32 handle = 0;
        int count = 0;
        QSizeF first;
        bool final = true;
        if (opened.source) {
            count = opened.source->PageCount();
            first = opened.source->PageSize(0);
            final = opened.source->CountFinal();
            handle = g_nextHandle++;
            g_documents[handle].pages = std::move(opened.source);
        }
        reply << qint32(opened.failure) << opened.detail << handle << qint32(count) << first << final;
        break;
    }
    case Op::Count: {
        quint32 handle = 0;
        request >> handle;
        Document *d = find(handle);
        QString detail;
        OpenFailure failure = OpenFailure::Damaged;
        if (d && d->pages) {
            d->pages->Grow();
            failure = d->pages->Broken(&detail);
        }
        const bool known = d && d->pages;
        const qint32 count = known ? d->pages->PageCount() : 0;
        reply << (g_nextCount ? *std::exchange(g_nextCount, std::nullopt) : count)
              << bool(!known || d->pages->CountFinal()) << qint32(failure) << detail;
        break;
    }
    case Op::Sizes: {
        quint32 handle = 0;
        qint32 from = 0, count = 0;
        request >> handle >> from >> count;
        QList<QSizeF> sizes;
        Document *d = find(handle);
        QElapsedTimer spent;
        spent.start();
        if (d && d->pages)
            for (int page = from; page < d->pages->PageCount() && sizes.size() < count; ++page) {
                sizes << d->pages->PageSize(page);
                if (spent.nsecsElapsed() > kSizesBudgetNs)
                    break;
            }
        reply << sizes;
        break;
    }
    case Op::Render: {
        quint32 handle = 0;
        qint32 page = 0;
        QSize size;
        request >> handle >> page >> size;
        if (!g_onRender.isEmpty())
            seam(std::exchange(g_onRender, QString()), g_onRenderArgument);
        Document *d = find(handle);
        int fd = -1;
        const QImage image = pageMemory(d && d->pages ? d->pages->Render(page, size) : QImage(), &fd);
        reply << bool(fd >= 0) << qint32(image.format()) << qint32(image.width()) << qint32(image.height())
              << qint64(image.bytesPerLine());
        // Sent before the helper's own mapping goes, so that the window maps it meanwhile.
        if (!Send(3, reply.body, fd))
            return QByteArray("gone");
        if (PageBuffer *b = fd >= 0 ? bufferOf(fd) : nullptr)
            b->use = Use::Lent;
        return QByteArray();
    }
    case Op::Close: {
        quint32 handle = 0;
        request >> handle;
        if (Document *d = find(handle)) {
            if (d->pages)
                d->pages->Close();
            g_documents.erase(handle);
        }
        reply << grownBig();
        break;
    }
    case Op::TextOpen: {
        QByteArray formatName;
        QString path;
        request >> formatName >> path;
        const DocumentFormat *format = nullptr;
        for (const DocumentFormat &f : DocumentFormats())
            if (formatName == f.name)
                format = &f;
        QString error;
        std::unique_ptr<DocumentText> text;
        if (format && CheckReadableFile(path) == OpenFailure::None)
            text = OpenDocumentText(*format, path, &error);
        quint32 handle = 0;
        if (text) {
            handle = g_nextHandle++;
            reply << handle << error << qint32(text->pageCount()) << text->title() << text->author()
                  << text->producer() << text->created() << text->metadataIsbns();
            g_documents[handle].text = std::move(text);
        } else {
            reply << handle << error;
        }
        break;
    }
    case Op::PageText:
    case Op::ReadingText:
    case Op::PageWords: {
        quint32 handle = 0;
        qint32 page = 0;
        request >> handle >> page;
        Document *d = find(handle);
        DocumentText *text = d ? d->text.get() : nullptr;
        const bool in = text && page >= 0 && page < text->pageCount();
        if (Op(op) == Op::PageWords)
            reply << (in ? text->pageWords(page) : QList<PageWord>());
        else if (Op(op) == Op::PageText)
            reply << (in ? text->pageText(page) : QString());
        else
            reply << (in ? text->readingText(page) : QString());
        break;
    }
    case Op::Info: {
        QString path;
        request >> path;
        const std::atomic<bool> never{false};
        const DocumentInfo info = ReadDocumentInfo(path, never);
        reply << info << grownBig();
        break;
    }
    case Op::OcrPlan: {
        QString path;
        request >> path;
        PageSource *pages = scanPages(path);
        const int count = pages ? pages->PageCount() : 0;
        std::unique_ptr<DocumentText> text;
        QString error;
        if (const DocumentFormat *format = FindDocumentFormat(path); format && format->textModule)
            text = OpenDocumentText(*format, path, &error);
        DocumentFindings findings = FindInDocument(path, text.get());
        if (!text)
            findings.textless = PagesToRead(count);
        reply << bool(pages && NeedsRecognition(findings)) << qint32(count) << findings.textless;
        break;
    }
    case Op::OcrPage: {
        QString path;
        qint32 page = 0;
        QRectF area;
        request >> path >> page >> area;
        PageSource *pages = scanPages(path);
        bool drawn = false;
        QString text;
        Recogniser &engine = recogniser();
        if (pages && engine.Ready())
            text = engine.RecognisePage(*pages, page, area, Ocr::kDeadlineMs, &drawn, Ocr::DpiFor(path));
        reply << engine.Ready() << drawn << text;
        break;
    }
    case Op::PackedInner: {
        QString path;
        request >> path;
        const PackedInside::Inner inner = PackedInside::List(path);
        reply << inner.looked << inner.ok << inner.name << inner.size;
        break;
    }
    case Op::PackedHash: {
        QString path;
        request >> path;
        const PackedInside::Hashed hashed = PackedInside::Hash(path);
        reply << hashed.ok << hashed.size << hashed.hash << grownBig();
        break;
    }
    case Op::PackedSides: {
        QString path;
        request >> path;
        const QList<PackedInside::SideFile> sides = PackedInside::SideFiles(path);
        reply << qint32(sides.size());
        for (const PackedInside::SideFile &side : sides)
            reply << side.suffix << side.bytes;
        break;
    }
    case Op::Seam: {
        QString what, argument;
        request >> what >> argument;
        reply << qint32(g_seams ? seam(what, argument) : -1);
        break;
    }
    default:
        return QByteArray("gone");
    }
    return Send(3, reply.body) ? QByteArray() : QByteArray("gone");
}
}  // namespace

int main(int argc, char **argv) {
    // The helper goes with the window, whatever ends it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() == 1)
        return 1;
    bool socketGiven = false;
    for (int i = 1; i < argc; ++i) {
        socketGiven = socketGiven || std::strcmp(argv[i], "--socket=3") == 0;
        // A helper that works ahead of the user gives way to every other process.
        if (std::strncmp(argv[i], "--nice=", 7) == 0)
            setpriority(PRIO_PROCESS, 0, std::atoi(argv[i] + 7));
    }
    if (!socketGiven) {
        std::fprintf(stderr, "tomesifter-decoder: started by tomesifter, not by hand\n");
        return 2;
    }
    g_seams = qgetenv("TOMESIFTER_DECODER_SEAMS") == "1";
    // Pages are drawn on no screen; fonts and image readers are loaded now, before the
    // limits, so that they are there once files can no longer be opened to write.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    {
        QImage warm(16, 16, QImage::Format_RGB32);
        QPainter p(&warm);
        p.drawText(warm.rect(), QStringLiteral("Aя"));
        QImageReader::supportedImageFormats();
    }
    SetSharedPageImage(sharedImage);
    std::set_new_handler(noMemory);
    Limits::LimitAddressSpace();
    std::string why;
    if (!Limits::Confine(Limits::NoNetwork | Limits::NoWrites, &why))
        std::fprintf(stderr, "tomesifter-decoder: going on without seccomp (%s)\n", why.c_str());

    for (;;) {
        Incoming in;
        if (Receive(3, &in) != Received::Message)
            return 0;
        Reader request(in.Body());
        if (!answer(request).isEmpty())
            return 0;
    }
}
