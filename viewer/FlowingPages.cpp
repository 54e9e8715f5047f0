// Flowing text laid out in A5 pages with QTextDocument, its parts side by side.
#include "viewer/FlowingPages.h"

#include "platform/Cp1251.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {
constexpr double kPageWidth = 420;  // A5 in points
constexpr double kPageHeight = 595;
constexpr double kMargin = 32;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kTextHeight = kPageHeight - 2 * kMargin;
constexpr int kMaxThreads = 8;
const QLatin1String kImageScheme("tome-image:");

const char kStyle[] =
    "p { margin-top: 0; margin-bottom: 0; text-indent: 18px; text-align: justify; }"
    "h1, h2, h3, h4 { text-align: center; margin-top: 14px; margin-bottom: 10px; }"
    "blockquote { margin-left: 36px; margin-right: 12px; }";

QSize imageSize(const QByteArray &bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.size();
}

// The size an image of pixels is shown at: its own in points, made smaller to fit the
// page's text.
QSizeF fitted(const QSize &pixels, double width, double height) {
    const double scale = std::min({1.0, width / pixels.width(), height / pixels.height()});
    return QSizeF(std::max(1.0, pixels.width() * scale), std::max(1.0, pixels.height() * scale));
}

// A part of the book: its images come from the book's reader when they are drawn.
class PartDocument : public QTextDocument {
public:
    explicit PartDocument(std::shared_ptr<const FlowingBook> book) : m_book(std::move(book)) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override {
        const QString text = name.toString();
        if (!m_book || type != ImageResource || !text.startsWith(kImageScheme))
            return QVariant();  // never anything from the file system
        const qsizetype index = text.mid(kImageScheme.size()).toLongLong();
        if (index < 0 || index >= m_book->imageNames.size() || !m_book->image)
            return QVariant();
        QImage image = QImage::fromData(m_book->image(m_book->imageNames[index]));
        // Kept no larger than a page drawn at twice its size needs.
        if (image.width() > 2 * kTextWidth * 2 || image.height() > 2 * kTextHeight * 2)
            image = image.scaled(QSize(int(kTextWidth * 4), int(kTextHeight * 4)), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        return image;
    }

private:
    std::shared_ptr<const FlowingBook> m_book;
};

// Threads of Qt's own (a layout starts timers, which only those may), kept for good.
QThreadPool &layoutThreads() {
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(kMaxThreads);
        p->setExpiryTimeout(-1);
        return p;
    }();
    return *pool;
}

// A part's text laid out at the page size in doc.
void layOutInto(QTextDocument &doc, const QString &html) {
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif, QFont::PreferNoShaping);  // a third of the time, for the words of a book
    font.setKerning(false);
    font.setPixelSize(11);
    doc.setDefaultFont(font);
    doc.setDefaultStyleSheet(QLatin1String(kStyle));
    doc.setDocumentMargin(kMargin);
    doc.setPageSize(QSizeF(kPageWidth, kPageHeight));
    doc.setHtml(html);
    doc.pageCount();
}

// The cover's page: the page's width, its height in the picture's proportions; empty
// for a picture that is none.
QSizeF coverPageSize(const QByteArray &picture) {
    const QSize pixels = picture.isEmpty() ? QSize() : imageSize(picture);
    if (pixels.isEmpty())
        return QSizeF();
    return QSizeF(kPageWidth, std::clamp(kPageWidth * pixels.height() / pixels.width(), kPageWidth / 2,
                                         kPageWidth * 2));
}

// Tests hold the counting back, to see a book's first pages before the others.
struct Hold {
    std::mutex mutex;
    std::condition_variable released;
    bool held = false;
};
Hold &hold() {
    static Hold *h = new Hold;
    return *h;
}
}  // namespace

// A book being read and counted, shared by its pages and the threads that work on it.
struct FlowingPages::Loading {
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::atomic<bool> stop{false};
    bool coverKnown = false;  // whether the book has a cover, and which
    QByteArray cover;         // its picture
    QSizeF coverSize;
    bool read = false;        // the reader is done, having read the book or not
    QString error;            // why it cannot be read
    std::shared_ptr<const FlowingBook> book;  // once read
    std::vector<QString> html;  // the parts whose HTML is final, by number
    std::vector<int> counts;    // their pages; -1: not counted yet
    int parts = -1;             // all the book's, once read
    std::vector<Page> pages;    // known: the cover, then the parts counted, in turn
    int nextPart = 0;           // the first part not among them yet
    bool counted = false;       // every page known, or the book unreadable

    // Waits while tests hold the books back; true when this one is no longer wanted.
    bool Held() const {
        std::unique_lock<std::mutex> held(hold().mutex);
        hold().released.wait(held, [&] { return !hold().held || stop; });
        return stop;
    }
    // Under the lock.
    void setCover(const QByteArray &picture) {
        coverKnown = true;
        cover = picture;
        coverSize = coverPageSize(picture);
        if (!coverSize.isEmpty())
            pages.insert(pages.begin(), Page{});
    }
    void advance() {
        if (coverKnown)
            while (nextPart < int(counts.size()) && counts[size_t(nextPart)] >= 0) {
                for (int i = 0; i < counts[size_t(nextPart)]; ++i)
                    pages.push_back(Page{nextPart, i});
                ++nextPart;
            }
        counted = read && (!error.isEmpty() || (coverKnown && nextPart == parts));
        changed.notify_all();
    }
    void fail(const QString &why) {
        read = true;
        error = why.isEmpty() ? QStringLiteral("not read") : why;
        pages.clear();
        advance();
    }
    // The part is counted on a layout thread.
    void publish(const std::shared_ptr<Loading> &self, int part, const QString &partHtml) {
        if (size_t(part) >= html.size()) {
            html.resize(size_t(part) + 1);
            counts.resize(size_t(part) + 1, -1);
        }
        html[size_t(part)] = partHtml;
        layoutThreads().start([self, part] {
            QString text;
            if (self->Held())
                return;
            {
                std::lock_guard<std::mutex> lock(self->mutex);
                text = self->html[size_t(part)];
            }
            QTextDocument doc;
            layOutInto(doc, text);
            const int laidOut = doc.pageCount();
            std::lock_guard<std::mutex> lock(self->mutex);
            self->counts[size_t(part)] = laidOut;
            self->advance();
        });
    }
};

void HoldFlowingCount(bool held) {
    {
        std::lock_guard<std::mutex> lock(hold().mutex);
        hold().held = held;
    }
    hold().released.notify_all();
}

QString FlowingBook::ImageTag(const QString &name) {
    if (!image)
        return QString();
    const QSize pixels = imageSize(image(name));
    if (pixels.isEmpty())
        return QString();
    const QSizeF shown = fitted(pixels, kTextWidth, kTextHeight);
    imageNames << name;
    return QStringLiteral("<img src=\"%1%2\" width=\"%3\" height=\"%4\">")
        .arg(kImageScheme)
        .arg(imageNames.size() - 1)
        .arg(int(shown.width()))
        .arg(int(shown.height()));
}

FlowingPages::FlowingPages(ReadBookFunction read, FindCoverFunction findCover, const QString &path)
    : m_loading(std::make_shared<Loading>()) {
    Loading &l = *m_loading;
    // What page 1 needs first, then the book on a thread of its own, its parts counted
    // as soon as each is read, while the reader goes on.
    FlowingBook ahead;
    if (findCover) {
        QByteArray cover;
        QString error;
        if (findCover(path, &ahead, &cover, &error)) {
            l.setCover(cover);
        } else if (!error.isEmpty()) {
            l.fail(error);
            return;
        }
    }
    layoutThreads().start([loading = m_loading, read, path, bytes = std::move(ahead.fileBytes)]() mutable {
        if (loading->Held())
            return;
        FlowingBook book;
        book.stop = &loading->stop;
        book.fileBytes = std::move(bytes);
        book.partDone = [&](int part) {
            std::lock_guard<std::mutex> lock(loading->mutex);
            loading->publish(loading, part, book.parts[part]);
        };
        QString error;
        const bool ok = read(path, &book, &error) && !loading->stop;
        book.partDone = nullptr;
        book.fileBytes = QByteArray();
        std::lock_guard<std::mutex> lock(loading->mutex);
        if (!ok) {
            loading->fail(error);
            return;
        }
        auto done = std::make_shared<FlowingBook>(std::move(book));
        if (!loading->coverKnown)
            loading->setCover(done->coverImage.isEmpty() || !done->image ? QByteArray()
                                                                         : done->image(done->coverImage));
        loading->book = done;
        loading->parts = int(done->parts.size());
        // The parts not told of while they were read (those with images) are counted now.
        for (int i = 0; i < loading->parts; ++i)
            if (size_t(i) >= loading->html.size() || loading->html[size_t(i)].isEmpty())
                loading->publish(loading, i, done->parts[i]);
        loading->read = true;
        loading->advance();
    });
}

FlowingPages::~FlowingPages() {
    m_loading->stop = true;
    {
        std::lock_guard<std::mutex> lock(hold().mutex);
    }
    hold().released.notify_all();
}

bool FlowingPages::WaitFirstPage(QString *error) const {
    std::unique_lock<std::mutex> lock(m_loading->mutex);
    m_loading->changed.wait(lock, [&] { return !m_loading->pages.empty() || m_loading->counted; });
    if (error && !m_loading->error.isEmpty())
        *error = m_loading->error;
    return m_loading->error.isEmpty();
}

bool FlowingPages::WaitCounted(QString *error) const {
    std::unique_lock<std::mutex> lock(m_loading->mutex);
    m_loading->changed.wait(lock, [&] { return m_loading->counted; });
    if (error && !m_loading->error.isEmpty())
        *error = m_loading->error;
    return m_loading->error.isEmpty();
}

int FlowingPages::PageCount() const {
    std::lock_guard<std::mutex> lock(m_loading->mutex);
    return int(m_loading->pages.size());
}

bool FlowingPages::Counted(QString *error) const {
    std::lock_guard<std::mutex> lock(m_loading->mutex);
    if (error)
        *error = m_loading->error;
    return m_loading->counted;
}

FlowingPages::Page FlowingPages::pageAt(int page) const {
    std::lock_guard<std::mutex> lock(m_loading->mutex);
    return page >= 0 && size_t(page) < m_loading->pages.size() ? m_loading->pages[size_t(page)] : Page{-2, 0};
}

const FlowingBook &FlowingPages::Book() const {
    static const FlowingBook none;
    std::lock_guard<std::mutex> lock(m_loading->mutex);
    return m_loading->book ? *m_loading->book : none;
}

QTextDocument &FlowingPages::part(int index) const {
    if (size_t(index) >= m_parts.size()) {
        m_parts.resize(size_t(index) + 1);
        m_pageStarts.resize(size_t(index) + 1);
    }
    std::unique_ptr<QTextDocument> &doc = m_parts[size_t(index)];
    if (!doc) {
        // A part is drawn with its images once the book is read whole.
        std::unique_lock<std::mutex> lock(m_loading->mutex);
        m_loading->changed.wait(lock, [&] { return m_loading->read; });
        const QString html = size_t(index) < m_loading->html.size() ? m_loading->html[size_t(index)] : QString();
        doc = std::make_unique<PartDocument>(m_loading->book);
        lock.unlock();
        layOutInto(*doc, html);
    }
    return *doc;
}

std::shared_ptr<FlowingPages> OpenFlowingPages(ReadBookFunction read, FindCoverFunction findCover,
                                               const QString &path, bool firstPages, QString *error) {
    // The file as it is now, on this thread: a layout is used on one thread at a time.
    struct Open {
        QThread *thread;
        ReadBookFunction read;
        QString path;
        qint64 size;
        QDateTime modified;
        std::weak_ptr<FlowingPages> pages;
    };
    static std::mutex mutex;
    static std::vector<Open> open;
    const QFileInfo file(path);
    Open key{QThread::currentThread(), read, file.absoluteFilePath(), file.size(), file.lastModified(), {}};
    std::shared_ptr<FlowingPages> pages;
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.erase(std::remove_if(open.begin(), open.end(), [](const Open &o) { return o.pages.expired(); }),
                   open.end());
        for (const Open &o : open)
            if (o.thread == key.thread && o.read == read && o.path == key.path && o.size == key.size &&
                o.modified == key.modified)
                if ((pages = o.pages.lock()))
                    break;
    }
    const bool shared = pages != nullptr;
    if (!pages)
        pages = std::make_shared<FlowingPages>(read, findCover, path);
    if (!(firstPages ? pages->WaitFirstPage(error) : pages->WaitCounted(error)))
        return nullptr;
    if (!shared) {
        key.pages = pages;
        std::lock_guard<std::mutex> lock(mutex);
        open.push_back(std::move(key));
    }
    return pages;
}

QSizeF FlowingPages::PageSize(int page) const {
    const Page at = pageAt(page);
    if (at.part < -1)
        return QSizeF();
    if (at.part >= 0)
        return QSizeF(kPageWidth, kPageHeight);
    std::lock_guard<std::mutex> lock(m_loading->mutex);
    return m_loading->coverSize;
}

QImage FlowingPages::Render(int page, const QSize &size) {
    const Page at = pageAt(page);
    if (at.part < -1 || size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (at.part < 0) {
        if (m_cover.isNull()) {
            std::unique_lock<std::mutex> lock(m_loading->mutex);
            const QByteArray picture = m_loading->cover;
            lock.unlock();
            m_cover = QImage::fromData(picture);
        }
        if (m_cover.isNull())
            return QImage();
        p.drawImage(QRect(QPoint(0, 0), size), m_cover);
        return out;
    }
    QTextDocument &doc = part(at.part);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / kPageWidth, size.height() / kPageHeight);
    const QRectF pageRect(0, at.index * kPageHeight, kPageWidth, kPageHeight);
    p.translate(0, -pageRect.top());
    p.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = pageRect;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    doc.documentLayout()->draw(&p, ctx);
    return out;
}

// Where each page of a part starts in its text: the first line whose top lies on it.
const std::vector<int> &FlowingPages::pageStarts(int index) const {
    QTextDocument &doc = part(index);
    std::vector<int> &starts = m_pageStarts[size_t(index)];
    if (!starts.empty())
        return starts;
    const int pages = doc.pageCount();
    starts.assign(size_t(pages) + 1, -1);
    QAbstractTextDocumentLayout *layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int page = std::clamp(int((top + line.y() + 0.5) / kPageHeight), 0, pages - 1);
            if (starts[size_t(page)] < 0)
                starts[size_t(page)] = block.position() + line.textStart();
        }
    }
    starts[size_t(pages)] = doc.characterCount() - 1;
    for (int i = pages - 1; i >= 0; --i)
        if (starts[size_t(i)] < 0)
            starts[size_t(i)] = starts[size_t(i) + 1];
    return starts;
}

QString FlowingPages::PageText(int page) const {
    const Page at = pageAt(page);
    if (at.part < 0)
        return QString();
    const std::vector<int> &starts = pageStarts(at.part);
    QTextCursor cursor(&part(at.part));
    cursor.setPosition(starts[size_t(at.index)]);
    cursor.setPosition(std::max(starts[size_t(at.index)], starts[size_t(at.index) + 1]), QTextCursor::KeepAnchor);
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.remove(QChar::ObjectReplacementCharacter);
    return text;
}

QByteArray XmlAsUtf8(const QByteArray &bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        return body.mid(3);
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(body.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(utf16(body.mid(2))).toUtf8();
    }
    // The declaration is read here and left out of the text, so a broken one is no
    // error of the XML.
    QByteArray encoding;
    const qsizetype start = body.indexOf("<?xml");
    const qsizetype end = start >= 0 && start < 64 ? body.indexOf("?>", start) : -1;
    if (end >= 0 && end < 512) {
        static const QRegularExpression declared(QStringLiteral("encoding\\s*=\\s*[\"']?([A-Za-z0-9_.:-]+)"));
        const QRegularExpressionMatch m = declared.match(QString::fromLatin1(body.mid(start, end - start)));
        if (m.hasMatch())
            encoding = m.captured(1).toLatin1().toLower();
        body.remove(0, end + 2);
    }
    const bool cp1251 = encoding == "windows-1251" || encoding == "cp1251" || encoding == "cp-1251" ||
                        encoding == "win-1251" || encoding == "x-cp1251";
    if (!cp1251 && body.isValidUtf8())
        return body;
    return Cp1251::DecodeText(body).toUtf8();
}
