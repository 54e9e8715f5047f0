// Page sources, text layers and information that a decoder helper reads for the window.
#include "decoder/RemoteDecoding.h"

#include "decoder/DecoderClient.h"
#include "decoder/Limits.h"
#include "decoder/Protocol.h"
#include "platform/ProgramFolder.h"
#include "viewer/DocumentFormats.h"
#include "viewer/PackedInside.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace DecoderProtocol;

namespace {
// Page sizes come in batches of this many: a long book is measured in a few requests.
constexpr int kSizesBatch = 4096;

// A page's pixels mapped from the helper's memory file. Once the image goes, the file is
// marked let go of, for the helper to draw another page into.
void letGo(int fd, off_t fileBytes) {
    // Any value but zero would do: the helper reads this byte back and takes a non-zero one for
    // let go, and it writes 0 there before it lends the file again.
    const char mark = 1;
    if (fileBytes > 0) {
        // (Unmarked, the file is never drawn into again: the helper makes another.)
        ssize_t ignored = pwrite(fd, &mark, 1, fileBytes - 1);
        (void)ignored;
    }
    // The descriptor is used up here on every path, so a caller must not touch fd afterwards.
    close(fd);
}
// Device and inode tell which file a mapping belongs to. The descriptor cannot, since the same
// memory file comes back under a new one each time it is sent.
struct Mapping {
    void *address;
    size_t bytes;  // the whole file but its mark
    dev_t device;
    ino_t inode;
};
// The window's mappings of the last few files let go of are kept a moment: a page the
// helper draws into one of them again (the next document's, say) is shown without a
// mapping to be made, nor one to be undone first. Undone on a thread of their own.
class KeptMappings {
public:
    // The object is never deleted: its detached thread goes on using the mutex and the list, which
    // a destructor run at exit would take from under it.
    static KeptMappings &Get() {
        static KeptMappings *kept = new KeptMappings;  // with its thread, for the program's life
        return *kept;
    }
    // The mapping changes hands here: from now on either Take gives it out again or the thread
    // unmaps it. The wake-up comes after the lock is released, so the thread does not wake just to
    // wait for the mutex.
    void Keep(const Mapping &mapping) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // Every entry gets the same time to live and is added at the back, so the list is in
            // order of expiry too and run need look at no more than its front.
            m_kept.push_back({mapping, std::chrono::steady_clock::now() + kKept});
        }
        m_wake.notify_one();
    }
    // Gives back a mapping of this very file, or nothing. A kept mapping holds its file in being,
    // so the inode number cannot pass to another file while the entry is here.
    std::optional<Mapping> Take(dev_t device, ino_t inode, size_t bytes) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
            if (it->mapping.device == device && it->mapping.inode == inode && it->mapping.bytes == bytes) {
                const Mapping taken = it->mapping;
                // Off the list before the lock goes, or the thread could unmap pixels that an
                // image is about to show.
                m_kept.erase(it);
                return taken;
            }
        return std::nullopt;
    }

private:
    // How many mappings may wait out their time. With a third one kept, run does not wait but
    // undoes the oldest at once; the other two stay until a second after their own Keep.
    static constexpr size_t kMost = 2;
    static constexpr std::chrono::milliseconds kKept{1000};
    struct Kept {
        Mapping mapping;
        std::chrono::steady_clock::time_point until;
    };
    KeptMappings() { std::thread([this] { run(); }).detach(); }
    [[noreturn]] void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Each round looks at the list afresh, whatever ended the wait: a new entry, the time
        // running out, a wake-up for nothing, or a Take that emptied the list meanwhile.
        for (;;) {
            if (m_kept.empty())
                m_wake.wait(lock);
            else if (m_kept.size() <= kMost)
                m_wake.wait_until(lock, m_kept.front().until);
            // Entries are moved out under the lock and unmapped without it, so a thread showing or
            // dropping a page does not wait in Keep or Take for munmap.
            std::vector<Mapping> undone;
            while (!m_kept.empty() &&
                   (m_kept.size() > kMost || m_kept.front().until <= std::chrono::steady_clock::now())) {
                undone.push_back(m_kept.front().mapping);
                m_kept.erase(m_kept.begin());
            }
            lock.unlock();
            for (const Mapping &m : undone)
                munmap(m.address, m.bytes);
            lock.lock();
        }
    }
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<Kept> m_kept;  // the oldest first
};

// What an image needs when it goes. The descriptor stays open as long as the image, because the
// mark is written through it.
struct Shown {
    Mapping mapping;
    int fd;
};
// Qt calls this when the last QImage sharing the pixels goes. Until then the file is unmarked, so
// the helper does not draw over a page still shown.
void unmap(void *info) {
    auto *shown = static_cast<Shown *>(info);
    // Kept before the mark is written: once marked, the file may be drawn into and sent again, and
    // Take should find the mapping by then.
    KeptMappings::Get().Keep(shown->mapping);
    // One byte more gives the file's size again. With 8192 bytes mapped the file has 8193, and the
    // mark goes to offset 8192.
    letGo(shown->fd, off_t(shown->mapping.bytes + 1));
    delete shown;
}

// Takes fd, whatever comes of it.
QImage mappedImage(int fd, QImage::Format format, int width, int height, qint64 bytesPerLine) {
    if (fd < 0)
        return QImage();
    struct stat st {};
    // A size of 0 fails the check below, and letGo then closes the file without writing a mark.
    if (fstat(fd, &st) != 0)
        st.st_size = 0;
    // The values come from another process, so the format is checked against Qt's range before
    // toPixelFormat is asked about it.
    const bool known = format > QImage::Format_Invalid && format < QImage::NImageFormats && width > 0 && height > 0;
    // The fewest bytes a line can have, its bits rounded up to whole bytes: 10 pixels of 1 bit
    // need (10 + 7) / 8 = 2 bytes, 10 pixels of 32 bits need (320 + 7) / 8 = 40.
    const qint64 least = known ? (qint64(width) * QImage::toPixelFormat(format).bitsPerPixel() + 7) / 8 : 0;
    const qint64 bytes = bytesPerLine * height;
    // The pixels lie before the mark, in a file sealed at its size.
    const int seals = fcntl(fd, F_GET_SEALS);
    if (!known || bytesPerLine < least || st.st_size <= bytes || seals < 0 || !(seals & F_SEAL_SHRINK)) {
        // A file turned down is marked as well, so the helper can draw into it again instead of
        // counting it as lent.
        letGo(fd, st.st_size);
        return QImage();
    }
    // All of the file before the mark is mapped, not just this page's pixels, so the same mapping
    // serves a later page of another size drawn into the same file.
    const size_t fileBytes = size_t(st.st_size - 1);
    std::optional<Mapping> mapping = KeptMappings::Get().Take(st.st_dev, st.st_ino, fileBytes);
    if (!mapping) {
        // Mapped in one go: the page is painted whole right away.
        void *address = mmap(nullptr, fileBytes, PROT_READ, MAP_SHARED | MAP_POPULATE, fd, 0);
        if (address == MAP_FAILED) {
            letGo(fd, st.st_size);
            return QImage();
        }
        mapping = Mapping{address, fileBytes, st.st_dev, st.st_ino};
    }
    // Given const data, QImage treats the pixels as read-only: painting on the image makes a copy
    // first. Shown passes to the image, and unmap deletes it.
    return QImage(static_cast<const uchar *>(mapping->address), width, height, bytesPerLine, format, unmap,
                  new Shown{*mapping, fd});
}

// A document the helper holds open, under a handle of that helper.
class RemoteHandle {
public:
    // The epoch is noted with the handle, since the number means something only to the helper
    // process that gave it out.
    RemoteHandle(DecoderClient &client, quint32 handle) : m_client(client), m_handle(handle), m_epoch(client.Epoch()) {}

    // The reply to a request about the document; a failure breaks it for good.
    DecoderClient::Reply Ask(Op op, const std::function<void(Writer &)> &args = {}) const {
        DecoderClient::Reply reply;
        if (m_broken != DecoderFailure::None || m_handle == 0) {
            reply.failure = m_broken != DecoderFailure::None ? m_broken : DecoderFailure::Abandoned;
            return reply;
        }
        // A fresh helper counts its handles from 1 again, so an old handle sent to it could name a
        // different document.
        if (m_client.Epoch() != m_epoch) {
            // The helper that held it has been started afresh meanwhile.
            m_broken = m_client.LastFailure() != DecoderFailure::None ? m_client.LastFailure()
                                                                       : DecoderFailure::Crashed;
            reply.failure = m_broken;
            return reply;
        }
        // The order is the protocol: the helper's answer() reads the operation, then the handle,
        // then the arguments in the order args writes them.
        Writer w;
        w << quint8(op) << m_handle;
        if (args)
            args(w);
        reply = m_client.Ask(w.body);
        // The first failure sticks. Later calls return it at once without asking the helper, and
        // Broken() reports it.
        if (reply.failure != DecoderFailure::None)
            m_broken = reply.failure;
        return reply;
    }
    // Can be called twice, as when Close() is followed by the destructor: the handle is 0 after
    // the first call. A request made later gets Abandoned, but Broken() stays as it was.
    void Release() {
        // A broken document, or one whose helper has been replaced, is not closed over there: the
        // handle is just dropped.
        if (m_handle && m_broken == DecoderFailure::None && m_client.Epoch() == m_epoch) {
            const DecoderClient::Reply reply = Ask(Op::Close);
            bool big = false;
            Reader(reply.body) >> big;
            // The helper says here that it stays big even after handing memory back, and a new
            // process is the way to get that memory returned.
            if (reply.failure == DecoderFailure::None && big)
                m_client.Restart();
        }
        m_handle = 0;
    }
    DecoderClient &Client() const { return m_client; }
    DecoderFailure Broken() const { return m_broken; }

private:
    // A reference, not owned: the client must outlive every handle made on it.
    DecoderClient &m_client;
    quint32 m_handle;
    quint64 m_epoch;
    mutable DecoderFailure m_broken = DecoderFailure::None;
};

// Title, author and the other details come with the reply to the open and are answered from
// memory. Page texts are asked for one at a time and not kept, so reading a page twice makes two
// requests.
class RemoteText : public DocumentText {
public:
    RemoteText(DecoderClient &client, quint32 handle) : m_doc(client, handle) {}
    ~RemoteText() override { m_doc.Release(); }
    int pageCount() const override { return m_pageCount; }
    QString pageText(int page) override { return textOf(Op::PageText, page); }
    QString readingText(int page) override { return textOf(Op::ReadingText, page); }
    QList<PageWord> pageWords(int page) override {
        // Stays empty when the request fails, so a caller cannot tell a failure from a page
        // without words.
        QList<PageWord> words;
        const DecoderClient::Reply reply = m_doc.Ask(Op::PageWords, [page](Writer &w) { w << qint32(page); });
        if (reply.failure == DecoderFailure::None)
            Reader(reply.body) >> words;
        return words;
    }
    QString title() override { return m_title; }
    QString author() override { return m_author; }
    QString producer() override { return m_producer; }
    QDateTime created() override { return m_created; }
    QStringList metadataIsbns() override { return m_isbns; }

    // Filled in by OpenText right after construction, from the rest of the same reply.
    int m_pageCount = 0;
    QString m_title, m_author, m_producer;
    QDateTime m_created;
    QStringList m_isbns;

private:
    QString textOf(Op op, int page) {
        QString text;
        const DecoderClient::Reply reply = m_doc.Ask(op, [page](Writer &w) { w << qint32(page); });
        if (reply.failure == DecoderFailure::None)
            Reader(reply.body) >> text;
        return text;
    }
    RemoteHandle m_doc;
};

class RemotePageSource : public PageSource {
public:
    RemotePageSource(DecoderClient &client, quint32 handle, const QString &path, int count, QSizeF first,
                     bool final)
        : m_doc(client, handle), m_path(path), m_count(count), m_final(final), m_sizes(size_t(count)),
          m_known(size_t(count)) {
        // The open already brought the first page's size, so showing that page needs no request
        // for sizes. It also stands in for sizes not yet known.
        if (count > 0) {
            m_sizes[0] = first;
            m_known[0] = true;
        }
    }
    ~RemotePageSource() override { m_doc.Release(); }

    int PageCount() const override { return m_count; }
    // Asks from the wanted page onwards, not from the start. The helper stops measuring after a
    // short while and may send fewer sizes than asked for: if page 5000 brings 300 of them, 5000
    // to 5299 are known and 5300 makes a new request. Without an answer the first page's size is
    // returned.
    QSizeF PageSize(int page) const override {
        if (page < 0 || page >= m_count)
            return QSizeF();
        if (!m_known[size_t(page)] && m_doc.Broken() == DecoderFailure::None) {
            const DecoderClient::Reply reply = m_doc.Ask(Op::Sizes, [page](Writer &w) {
                w << qint32(page) << qint32(kSizesBatch);
            });
            QList<QSizeF> sizes;
            if (reply.failure == DecoderFailure::None)
                Reader(reply.body) >> sizes;
            // Bounded by the page count as well as by the reply, so a list that is too long cannot
            // write past the vectors.
            for (qsizetype i = 0; i < sizes.size() && page + i < m_count; ++i) {
                m_sizes[size_t(page + i)] = sizes[i];
                m_known[size_t(page + i)] = true;
            }
        }
        return m_known[size_t(page)] ? m_sizes[size_t(page)] : m_sizes[0];
    }
    QImage Render(int page, const QSize &size) override {
        DecoderClient::Reply reply = m_doc.Ask(Op::Render, [&](Writer &w) { w << qint32(page) << size; });
        if (reply.failure != DecoderFailure::None || reply.fd < 0)
            return QImage();
        bool drawn = false;
        qint32 format = 0, width = 0, height = 0;
        qint64 bytesPerLine = 0;
        Reader(reply.body) >> drawn >> format >> width >> height >> bytesPerLine;
        // TakeFd hands the file to mappedImage, which closes it even when nothing was drawn: the
        // invalid format makes it refuse the page there.
        return mappedImage(reply.TakeFd(), drawn ? QImage::Format(format) : QImage::Format_Invalid, width, height,
                           bytesPerLine);
    }
    void Close() override { m_doc.Release(); }
    // Two kinds of failure come out as Damaged: the helper's word, got through Grow, that the
    // document cannot be read, and a failed request. reason is left alone when nothing is wrong.
    OpenFailure Broken(QString *reason) const override {
        if (m_unread) {
            *reason = m_unreadDetail;
            return OpenFailure::Damaged;
        }
        const DecoderFailure failure = m_doc.Broken();
        if (failure == DecoderFailure::None)
            return OpenFailure::None;
        *reason = DecoderFailureText(failure);
        return OpenFailure::Damaged;
    }
    bool CountFinal() const override { return m_final; }
    // Asks the helper whether more pages have been laid out since. True means something has
    // changed: pages added, the count now final, or a failure, whose reason Broken() then gives.
    // After a failure the next call returns false.
    bool Grow() override {
        if (m_final || m_unread || m_doc.Broken() != DecoderFailure::None)
            return false;
        const DecoderClient::Reply reply = m_doc.Ask(Op::Count);
        if (reply.failure != DecoderFailure::None)
            return true;
        qint32 count = 0, failure = 0;
        bool final = false;
        QString detail;
        Reader r(reply.body);
        r >> count >> final >> failure >> detail;
        // Pages are only ever added: an answer that takes some away is no answer.
        if (!r.Ok() || count < m_count || count > kMostPages || OpenFailure(failure) != OpenFailure::None) {
            // Held apart from the handle's own failure: the helper still has the document open, so
            // Release goes on to send its Close.
            m_unread = true;
            m_unreadDetail = OpenFailure(failure) != OpenFailure::None && r.Ok()
                                 ? detail
                                 : DecoderFailureText(DecoderFailure::Crashed);
            return true;
        }
        // A final count is news even when no page was added. From 12 pages, an answer of 40 or a
        // final 12 gives true, and 12 that is not final gives false.
        const bool grown = count != m_count || final;
        m_count = count;
        m_final = final;
        // New pages take the first page's size and are marked unknown below, so PageSize asks for
        // the real one when it is wanted.
        m_sizes.resize(size_t(count), m_sizes.empty() ? QSizeF() : m_sizes[0]);
        m_known.resize(size_t(count), false);
        return grown;
    }
    void Interrupt(int afterMs) override { m_doc.Client().Interrupt(afterMs); }
    // The text is opened by path in the same helper as the pages, but under a handle of its own,
    // so either can be released before the other. The result is true whether or not a text was
    // opened, and the error is dropped.
    bool TextLayer(std::unique_ptr<DocumentText> *text) override {
        QString error;
        if (const DocumentFormat *format = FindDocumentFormat(m_path))
            if (format->textModule)
                *text = RemoteDecoding::OpenText(m_doc.Client(), *format, m_path, &error);
        return true;
    }

private:
    RemoteHandle m_doc;
    QString m_path;
    int m_count;
    bool m_final;
    bool m_unread = false;  // the helper found after the open that the document cannot be read
    QString m_unreadDetail;
    mutable std::vector<QSizeF> m_sizes;
    mutable std::vector<bool> m_known;
};

std::unique_ptr<DecoderClient> g_pages, g_readers, g_ocr, g_archives;
// Guards the start of the helpers started at their first use.
std::mutex g_lateStart;
// Read and written under g_lateStart. It is what keeps OcrClient and ArchivesClient from starting
// a helper before Start or after Stop.
bool g_started = false;
// A document packed in a 2 GB archive is read whole to be hashed.
constexpr int kHashSeconds = 60;

// The reply of the archives' helper to a request about an archive; an empty body when
// it gave none.
QByteArray askAboutArchive(Op op, const QString &archive, const std::atomic<bool> *cancel, DecoderClient **client) {
    *client = RemoteDecoding::ArchivesClient();
    if (!*client)
        return QByteArray();
    Writer w;
    w << quint8(op) << archive;
    // cancel lets the caller give up the wait. A cancelled or failed request looks the same to the
    // callers: an empty body.
    const DecoderClient::Reply reply = (*client)->Ask(w.body, cancel);
    return reply.failure == DecoderFailure::None ? reply.body : QByteArray();
}

PackedInside::Inner listInHelper(const QString &archive, const std::atomic<bool> *cancel) {
    PackedInside::Inner inner;
    // Needed for the call alone. Listing has no word on the helper's size in its reply, so nothing
    // is restarted here.
    DecoderClient *client = nullptr;
    Reader r(askAboutArchive(Op::PackedInner, archive, cancel, &client));
    r >> inner.looked >> inner.ok >> inner.name >> inner.size;
    // A reply cut short is dropped whole, so no half-read name or size gets out.
    return r.Ok() ? inner : PackedInside::Inner();
}

PackedInside::Hashed hashInHelper(const QString &archive, const std::atomic<bool> *cancel) {
    PackedInside::Hashed hashed;
    DecoderClient *client = nullptr;
    Reader r(askAboutArchive(Op::PackedHash, archive, cancel, &client));
    bool big = false;
    r >> hashed.ok >> hashed.size >> hashed.hash >> big;
    if (!r.Ok())
        return PackedInside::Hashed();
    // Reached after a complete reply only, so the hash is already in hand when the helper is
    // replaced.
    if (big)
        client->Restart();
    return hashed;
}

// Goes through the readers' helper, not the archives' one, where a long hash could be under way.
QList<PackedInside::SideFile> sideFilesInHelper(const QString &archive) {
    QList<PackedInside::SideFile> sides;
    if (!g_readers)
        return sides;
    Writer w;
    w << quint8(Op::PackedSides) << archive;
    const DecoderClient::Reply reply = g_readers->Ask(w.body);
    if (reply.failure != DecoderFailure::None)
        return sides;
    Reader r(reply.body);
    qint32 count = 0;
    r >> count;
    // The count comes from the helper, so the loop also ends when the reply runs out: a count of a
    // million with two files behind it stops at the third. Files read before that are kept.
    for (qint32 i = 0; i < count && r.Ok(); ++i) {
        PackedInside::SideFile side;
        r >> side.suffix >> side.bytes;
        // A file over the size limit is left out, while those after it are still read.
        if (r.Ok() && side.bytes.size() <= PackedInside::kSideFileBytes)
            sides.append(side);
    }
    return sides;
}

// PackedInside is given this object's address in Start, so it has to last as long as the program.
const PackedInside::Reader kInHelper{listInHelper, hashInHelper, sideFilesInHelper};

OpenedSource openWithPagesClient(const QString &path) {
    if (!g_pages) {
        OpenedSource out;
        out.failure = OpenFailure::Damaged;
        out.detail = DecoderFailureText(DecoderFailure::Abandoned);
        return out;
    }
    return RemoteDecoding::OpenPages(*g_pages, path);
}
std::unique_ptr<DocumentText> openWithReaders(const DocumentFormat &format, const QString &path, QString *error) {
    if (!g_readers) {
        *error = DecoderFailureText(DecoderFailure::Abandoned);
        return nullptr;
    }
    return RemoteDecoding::OpenText(*g_readers, format, path, error);
}
// With no helper the result holds the path and nothing else, the same as ReadInfo gives for a
// failed request.
DocumentInfo readWithReaders(const QString &path, const std::atomic<bool> &cancel) {
    if (!g_readers) {
        DocumentInfo info;
        info.path = path;
        return info;
    }
    return RemoteDecoding::ReadInfo(*g_readers, path, cancel);
}
}  // namespace

namespace RemoteDecoding {

// A variable that names no executable is passed over in silence, and the usual search goes on.
QString HelperProgram() {
    const QString given = qEnvironmentVariable("TOMESIFTER_DECODER");
    if (!given.isEmpty() && QFileInfo(given).isExecutable())
        return given;
    return ProgramFolder::FindModule(QCoreApplication::applicationDirPath(), QStringLiteral("tomesifter-decoder"));
}

void Start() {
    const QString program = HelperProgram();
    // Both clients are made before the openers below are set, so a document opened through those
    // finds its client there.
    g_pages = std::make_unique<DecoderClient>(program);
    g_readers = std::make_unique<DecoderClient>(program);
    {
        std::lock_guard<std::mutex> lock(g_lateStart);
        g_started = true;
    }
    SetPageSourceOpener(openWithPagesClient);
    SetDocumentTextOpener(openWithReaders);
    SetDocumentInfoReader(readWithReaders);
    PackedInside::SetReader(&kInHelper);
}

void Stop() {
    // The clients stay (a reader still running may hold one) but answer nothing more.
    if (g_pages)
        g_pages->Stop();
    if (g_readers)
        g_readers->Stop();
    // Under the lock a first use on another thread either comes before, and its client is stopped
    // below, or comes after and finds g_started false.
    std::lock_guard<std::mutex> lock(g_lateStart);
    g_started = false;
    if (g_ocr)
        g_ocr->Stop();
    if (g_archives)
        g_archives->Stop();
}

// After Stop this still gives the stopped client, where OcrClient and ArchivesClient give nullptr.
DecoderClient *PagesClient() { return g_pages.get(); }
DecoderClient *ReadersClient() { return g_readers.get(); }

// The lock is held while the client is made, so two threads asking at the same moment share one
// helper. The pointer stays good after the lock goes, as Stop does not delete the client.
DecoderClient *OcrClient() {
    std::lock_guard<std::mutex> lock(g_lateStart);
    if (!g_started)
        return nullptr;
    if (!g_ocr)
        g_ocr = std::make_unique<DecoderClient>(HelperProgram(), 19, Limits::kOcrSeconds);
    return g_ocr.get();
}

// A helper of its own keeps long hashing out of the way of pages and readers. 19 is the weakest
// nice value on Linux, and kHashSeconds is the time allowed.
DecoderClient *ArchivesClient() {
    std::lock_guard<std::mutex> lock(g_lateStart);
    if (!g_started)
        return nullptr;
    if (!g_archives)
        g_archives = std::make_unique<DecoderClient>(HelperProgram(), 19, kHashSeconds);
    return g_archives.get();
}

OcrPlan PlanRecognition(DecoderClient &client, const QString &path) {
    OcrPlan plan;
    Writer w;
    w << quint8(Op::OcrPlan) << path;
    const DecoderClient::Reply reply = client.Ask(w.body);
    plan.failure = reply.failure;
    if (reply.failure != DecoderFailure::None)
        return plan;
    qint32 count = 0;
    Reader r(reply.body);
    r >> plan.needed >> count >> plan.textless;
    plan.pageCount = count;
    // An incomplete reply gives the default plan: nothing needed, no pages and no failure set.
    if (!r.Ok())
        plan = OcrPlan();
    return plan;
}

// The path goes with each page instead of a handle: the helper keeps the last document it
// recognised open, so asking page after page of one document saves opening it again. An area of
// (0, 0.5, 1, 0.5) is the lower half of the page.
RecognisedPage RecognisePage(DecoderClient &client, const QString &path, int page, const QRectF &area) {
    RecognisedPage out;
    Writer w;
    w << quint8(Op::OcrPage) << path << qint32(page) << area;
    const DecoderClient::Reply reply = client.Ask(w.body);
    out.failure = reply.failure;
    if (reply.failure == DecoderFailure::None)
        Reader(reply.body) >> out.ready >> out.drawn >> out.text;
    return out;
}

OpenedSource OpenPages(DecoderClient &client, const QString &path) {
    OpenedSource out;
    Writer w;
    w << quint8(Op::Open) << path;
    const DecoderClient::Reply reply = client.Ask(w.body);
    if (reply.failure != DecoderFailure::None) {
        // Whatever went wrong with the helper counts as a damaged document here; the detail text
        // tells the cases apart.
        out.failure = OpenFailure::Damaged;
        out.detail = DecoderFailureText(reply.failure);
        return out;
    }
    qint32 failure = 0, count = 0;
    quint32 handle = 0;
    QSizeF first;
    bool final = true;
    Reader r(reply.body);
    r >> failure >> out.detail >> handle >> count >> first >> final;
    out.failure = OpenFailure(failure);
    // The helper numbers its documents from 1, so 0 means none was opened. The count is checked
    // before the page source sizes its vectors by it.
    if (handle != 0 && r.Ok() && count > 0 && count <= kMostPages)
        out.source = std::make_unique<RemotePageSource>(client, handle, path, count, first, final);
    else if (out.failure == OpenFailure::None)
        out.failure = OpenFailure::Damaged;
    return out;
}

std::unique_ptr<DocumentText> OpenText(DecoderClient &client, const DocumentFormat &format, const QString &path,
                                       QString *error) {
    Writer w;
    w << quint8(Op::TextOpen) << QByteArray(format.name) << path;
    const DecoderClient::Reply reply = client.Ask(w.body);
    if (reply.failure != DecoderFailure::None) {
        *error = DecoderFailureText(reply.failure);
        return nullptr;
    }
    Reader r(reply.body);
    quint32 handle = 0;
    r >> handle >> *error;
    // Without a document the reply ends after the error text, so the fields below are read only
    // for a real handle.
    if (handle == 0)
        return nullptr;
    // Made before the rest is read: from here on the text owns the handle, and its destructor
    // closes the document in the helper.
    auto text = std::make_unique<RemoteText>(client, handle);
    qint32 count = 0;
    r >> count >> text->m_title >> text->m_author >> text->m_producer >> text->m_created >> text->m_isbns;
    text->m_pageCount = count;
    return text;
}

// On a failure or a cancel the result has just the path. Cancelling works through Ask alone, as
// the helper itself reads with a flag that is never set.
DocumentInfo ReadInfo(DecoderClient &client, const QString &path, const std::atomic<bool> &cancel) {
    DocumentInfo info;
    info.path = path;
    Writer w;
    w << quint8(Op::Info) << path;
    const DecoderClient::Reply reply = client.Ask(w.body, &cancel);
    if (reply.failure != DecoderFailure::None)
        return info;
    bool big = false;
    Reader(reply.body) >> info >> big;
    // The information is already read, so replacing a helper that has grown big costs this
    // document nothing.
    if (big)
        client.Restart();
    return info;
}

}  // namespace RemoteDecoding
