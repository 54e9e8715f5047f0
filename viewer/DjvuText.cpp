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
    QString title() override { return m_doc.Metadata("title"); }
    QString author() override { return m_doc.Metadata("author"); }

private:
    DjvuDocument m_doc;
};
}  // namespace

TOME_TEXT_READER(djvu, DjvuText);
