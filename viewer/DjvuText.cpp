// The text layer and metadata of a DjVu document, with DjVuLibre alone.
#include "viewer/DjvuDocument.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

namespace {
class DjvuText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) { return m_doc.Open(path, error); }
    int pageCount() const override { return m_doc.PageCount(); }
    // The keys of a PDF's document information, as pdf2djvu copies them.
    QString producer() override { return m_doc.Metadata("Producer"); }
    QDateTime created() override { return MetadataDate(m_doc.Metadata("CreationDate")); }
    QString pageText(int page) override { return m_doc.PageText(page); }
    // djvused's own documentation and pdf2djvu write the keys capitalised, as a PDF's
    // information has them; BibTeX-minded tools write them in lower case.
    QString title() override { return either("title", "Title"); }
    QString author() override { return either("author", "Author"); }
    QList<PageWord> pageWords(int page) override {
        QList<PageWord> words;
        m_doc.PageWords(page, [&](const QString &text, double x0, double y0, double x1, double y1, int line) {
            words << PageWord{text, QRectF(QPointF(x0, y0), QPointF(x1, y1)).normalized(), line};
        });
        return words;
    }

private:
    QString either(const char *key, const char *capitalised) {
        const QString value = m_doc.Metadata(key);
        return value.isEmpty() ? m_doc.Metadata(capitalised) : value;
    }

    DjvuDocument m_doc;
};
}  // namespace

TOME_TEXT_READER(djvu, DjvuText);
