// Plain text (the placeholder page among others) laid out on letter-size pages.
#include "viewer/PageSource.h"

#include "platform/TextFiles.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QPainter>
#include <QTextDocument>

#include <memory>

namespace {
constexpr double kPageWidth = 595;   // A4 in points
constexpr double kPageHeight = 842;
constexpr qint64 kMaxBytes = 4 * 1024 * 1024;  // more text than anyone reads here

// Open lays out the whole text once in a QTextDocument; Render then only draws the strip of it
// that belongs to one page.
class TextPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = f.errorString();
            return false;
        }
        // Reading stops at kMaxBytes, so the rest of a longer file is not shown.
        QString text = TextFiles::DecodeExternal(f.read(kMaxBytes));
        f.close();  // the whole text is kept; the file is let go at once
        m_doc = std::make_unique<QTextDocument>();
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setStyleHint(QFont::Monospace);
        // A size in pixels keeps the layout, and so the page count, independent of the screen's
        // DPI.
        font.setPixelSize(11);
        m_doc->setDefaultFont(font);
        m_doc->setDocumentMargin(36);
        m_doc->setPageSize(QSizeF(kPageWidth, kPageHeight));
        m_doc->setPlainText(text);
        // An empty file still gives one blank page.
        m_pages = qMax(1, m_doc->pageCount());
        return true;
    }
    int PageCount() const override { return m_pages; }
    QSizeF PageSize(int) const override { return QSizeF(kPageWidth, kPageHeight); }
    QImage Render(int page, const QSize &size) override {
        if (!m_doc || page < 0 || page >= m_pages || size.isEmpty())
            return QImage();
        QImage out(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter p(&out);
        p.setRenderHint(QPainter::TextAntialiasing);
        // The layout is in points: at 1190 pixels wide, 1190 / 595 draws it at double size.
        p.scale(size.width() / kPageWidth, size.height() / kPageHeight);
        // All pages stand below one another in the document: page 2 covers y from 1684 to 2526.
        const QRectF pageRect(0, page * kPageHeight, kPageWidth, kPageHeight);
        p.translate(0, -pageRect.top());
        // Set after scale and translate, so the clip is in document coordinates; without it, lines
        // of the neighbouring pages could be drawn too.
        p.setClipRect(pageRect);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = pageRect;
        // The paper is white whatever the desktop's theme, so the text colour is not left to the
        // palette.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        m_doc->documentLayout()->draw(&p, ctx);
        return out;
    }
    void Close() override {
        m_doc.reset();
        m_pages = 0;
    }

private:
    std::unique_ptr<QTextDocument> m_doc;
    int m_pages = 0;
};
}  // namespace

// Laid out with fonts, which need a GUI application.
TOME_PAGE_SOURCE(text, TextPageSource, PagesNeed::GuiApplication);
