// Flowing text laid out in A5 pages with QTextDocument, its parts side by side.
#include "viewer/FlowingPages.h"

#include "platform/Cp1251.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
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

FlowingPages::FlowingPages(FlowingBook book) : m_book(std::move(book)) {
    if (!m_book.coverImage.isEmpty() && m_book.image) {
        const QSize pixels = imageSize(m_book.image(m_book.coverImage));
        if (!pixels.isEmpty())
            m_coverSize = QSizeF(kPageWidth, std::clamp(kPageWidth * pixels.height() / pixels.width(),
                                                        kPageWidth / 2, kPageWidth * 2));
    }
    if (!m_coverSize.isEmpty())
        m_pages.push_back(Page{});
    // The parts are counted on a few threads side by side, each laid out and let go on
    // its thread (a layout holds the fonts of the thread that made it); the parts shown
    // are laid out again, the same way, when they are first asked for. The threads stay
    // for the next book, with the fonts they have loaded.
    const int count = int(m_book.parts.size());
    std::vector<int> counts(size_t(count), 0);
    m_parts.resize(size_t(count));
    std::atomic<int> next{1};
    auto work = [&] {
        for (int i = next++; i < count; i = next++)
            counts[size_t(i)] = layOut(i)->pageCount();
    };
    const int threads = std::max(1, std::min({count, kMaxThreads, QThread::idealThreadCount()}));
    // The first part, shown first, is kept: it is laid out on the thread that opened it.
    QSemaphore done;
    for (int t = 1; t < threads; ++t)
        layoutThreads().start([&] {
            work();
            done.release();
        });
    if (count > 0) {
        m_parts[0] = layOut(0);
        counts[0] = m_parts[0]->pageCount();
    }
    work();
    done.acquire(threads - 1);
    for (int part = 0; part < count; ++part)
        for (int i = 0; i < counts[size_t(part)]; ++i)
            m_pages.push_back(Page{part, i});
    m_pageStarts.resize(size_t(count));
}

std::unique_ptr<QTextDocument> FlowingPages::layOut(int part) const {
    auto doc = std::make_unique<PartDocument>(m_book, m_book.imageNames);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setStyleHint(QFont::Serif, QFont::PreferNoShaping);  // a third of the time, for the words of a book
    font.setKerning(false);
    font.setPixelSize(11);
    doc->setDefaultFont(font);
    doc->setDefaultStyleSheet(QLatin1String(kStyle));
    doc->setDocumentMargin(kMargin);
    doc->setPageSize(QSizeF(kPageWidth, kPageHeight));
    doc->setHtml(m_book.parts[part]);
    doc->pageCount();
    return doc;
}

QTextDocument &FlowingPages::part(int index) const {
    std::unique_ptr<QTextDocument> &doc = m_parts[size_t(index)];
    if (!doc)
        doc = layOut(index);
    return *doc;
}

FlowingPages::~FlowingPages() = default;

std::unique_ptr<FlowingPages> OpenFlowingPages(ReadBookFunction read, const QString &path, QString *error) {
    FlowingBook book;
    if (!read(path, &book, error))
        return nullptr;
    return std::make_unique<FlowingPages>(std::move(book));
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

QString DecodeXmlText(const QByteArray &bytes) {
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(body.mid(3));
    if (body.startsWith("\xFF\xFE") || body.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(body.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return utf16(body.mid(2));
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
    if (!cp1251) {
        QStringDecoder utf8(QStringConverter::Utf8);
        QString text = utf8(body);
        if (!utf8.hasError())
            return text;
    }
    return Cp1251::DecodeText(body);
}
