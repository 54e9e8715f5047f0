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
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <atomic>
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
    PartDocument(const FlowingBook &book, const QStringList &images) : m_book(book), m_images(images) {}

protected:
    QVariant loadResource(int type, const QUrl &name) override {
        const QString text = name.toString();
        if (type != ImageResource || !text.startsWith(kImageScheme))
            return QVariant();  // never anything from the file system
        const qsizetype index = text.mid(kImageScheme.size()).toLongLong();
        if (index < 0 || index >= m_images.size())
            return QVariant();
        QImage image = QImage::fromData(m_book.image(m_images[index]));
        // Kept no larger than a page drawn at twice its size needs.
        if (image.width() > 2 * kTextWidth * 2 || image.height() > 2 * kTextHeight * 2)
            image = image.scaled(QSize(int(kTextWidth * 4), int(kTextHeight * 4)), Qt::KeepAspectRatio,
                                 Qt::SmoothTransformation);
        return image;
    }

private:
    const FlowingBook &m_book;
    const QStringList &m_images;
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

// Counts the pages of parts on the layout threads, side by side, each laid out and let
// go on its thread (a layout holds the fonts of the thread that made it).
class PartCounter {
public:
    ~PartCounter() { Wait(); }
    void Add(int index, const QString &html) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (size_t(index) >= m_counts.size())
                m_counts.resize(size_t(index) + 1, -1);
        }
        ++m_started;
        layoutThreads().start([this, index, html] {
            QTextDocument doc;
            layOutInto(doc, html);
            const int pages = doc.pageCount();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_counts[size_t(index)] = pages;
            }
            m_done.release();
        });
    }
    // The counts, -1 for a part not given.
    std::vector<int> Wait() {
        m_done.acquire(std::exchange(m_started, 0));
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_counts;
    }

private:
    std::mutex m_mutex;
    std::vector<int> m_counts;
    int m_started = 0;
    QSemaphore m_done;
};
}  // namespace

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

FlowingPages::FlowingPages(FlowingBook book, std::vector<int> counts) : m_book(std::move(book)) {
    if (!m_book.coverImage.isEmpty() && m_book.image) {
        const QSize pixels = imageSize(m_book.image(m_book.coverImage));
        if (!pixels.isEmpty())
            m_coverSize = QSizeF(kPageWidth, std::clamp(kPageWidth * pixels.height() / pixels.width(),
                                                        kPageWidth / 2, kPageWidth * 2));
    }
    if (!m_coverSize.isEmpty())
        m_pages.push_back(Page{});
    // The parts not counted while the book was read are counted now; the first, shown
    // first, is laid out for good on this thread meanwhile, the others again, the same
    // way, when they are first asked for.
    const int count = int(m_book.parts.size());
    counts.resize(size_t(count), -1);
    m_parts.resize(size_t(count));
    PartCounter rest;
    for (int i = 1; i < count; ++i)
        if (counts[size_t(i)] < 0)
            rest.Add(i, m_book.parts[i]);
    if (count > 0)
        counts[0] = part(0).pageCount();
    const std::vector<int> counted = rest.Wait();
    for (size_t i = 1; i < counted.size(); ++i)
        if (counted[i] >= 0)
            counts[i] = counted[i];
    for (int p = 0; p < count; ++p)
        for (int i = 0; i < counts[size_t(p)]; ++i)
            m_pages.push_back(Page{p, i});
    m_pageStarts.resize(size_t(count));
}

QTextDocument &FlowingPages::part(int index) const {
    std::unique_ptr<QTextDocument> &doc = m_parts[size_t(index)];
    if (!doc) {
        doc = std::make_unique<PartDocument>(m_book, m_book.imageNames);
        layOutInto(*doc, m_book.parts[index]);
    }
    return *doc;
}

FlowingPages::~FlowingPages() = default;

std::shared_ptr<FlowingPages> OpenFlowingPages(ReadBookFunction read, const QString &path, QString *error) {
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
    {
        std::lock_guard<std::mutex> lock(mutex);
        open.erase(std::remove_if(open.begin(), open.end(), [](const Open &o) { return o.pages.expired(); }),
                   open.end());
        for (const Open &o : open)
            if (o.thread == key.thread && o.read == read && o.path == key.path && o.size == key.size &&
                o.modified == key.modified)
                if (std::shared_ptr<FlowingPages> pages = o.pages.lock())
                    return pages;
    }
    // Parts are counted as soon as they are read, while the reader goes on.
    PartCounter counter;
    FlowingBook book;
    book.partDone = [&](int part) {
        if (part > 0)
            counter.Add(part, book.parts[part]);
    };
    const bool readOk = read(path, &book, error);
    book.partDone = nullptr;
    if (!readOk)
        return nullptr;
    auto pages = std::make_shared<FlowingPages>(std::move(book), counter.Wait());
    key.pages = pages;
    std::lock_guard<std::mutex> lock(mutex);
    open.push_back(std::move(key));
    return pages;
}

QSizeF FlowingPages::PageSize(int page) const {
    if (page < 0 || page >= PageCount())
        return QSizeF();
    return m_pages[size_t(page)].part < 0 ? m_coverSize : QSizeF(kPageWidth, kPageHeight);
}

QImage FlowingPages::Render(int page, const QSize &size) {
    if (page < 0 || page >= PageCount() || size.isEmpty())
        return QImage();
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const Page &at = m_pages[size_t(page)];
    if (at.part < 0) {
        if (m_cover.isNull())
            m_cover = QImage::fromData(m_book.image(m_book.coverImage));
        if (m_cover.isNull())
            return QImage();
        p.drawImage(QRect(QPoint(0, 0), size), m_cover);
        return out;
    }
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(size.width() / kPageWidth, size.height() / kPageHeight);
    const QRectF pageRect(0, at.index * kPageHeight, kPageWidth, kPageHeight);
    p.translate(0, -pageRect.top());
    p.setClipRect(pageRect);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = pageRect;
    ctx.palette.setColor(QPalette::Text, Qt::black);
    part(at.part).documentLayout()->draw(&p, ctx);
    return out;
}

// Where each page of a part starts in its text: the first line whose top lies on it.
const std::vector<int> &FlowingPages::pageStarts(int index) const {
    std::vector<int> &starts = m_pageStarts[size_t(index)];
    if (!starts.empty())
        return starts;
    QTextDocument &doc = part(index);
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
    if (page < 0 || page >= PageCount() || m_pages[size_t(page)].part < 0)
        return QString();
    const Page &at = m_pages[size_t(page)];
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
