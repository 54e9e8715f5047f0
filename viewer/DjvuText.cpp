// The text layer and metadata of a DjVu document, with DjVuLibre alone.
#include "viewer/DjvuDocument.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

namespace {
class DjvuText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) { return m_doc.Open(path, error); }
    int pageCount() const override { return m_doc.PageCount(); }
    QString pageText(int page) override { return m_doc.PageText(page); }
    QList<PageWord> pageWords(int page) override {
        QList<PageWord> words;
        m_doc.PageWords(page, [&](const QString &text, double x0, double y0, double x1, double y1, int line) {
            words << PageWord{text, QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized(), line};
        });
        return words;
    }
    QString title() override { return m_doc.Metadata("title"); }
    QString author() override { return m_doc.Metadata("author"); }

private:
    DjvuDocument m_doc;
};
}  // namespace

TOME_TEXT_READER(djvu, DjvuText);
