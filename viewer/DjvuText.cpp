// The text layer and metadata of a DjVu document, with DjVuLibre alone.
#include "viewer/DjvuDocument.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

namespace {
class DjvuText : public DocumentText {
public:
    bool open(const QString &path, QString *error) { return m_doc.open(path, error); }
    int pageCount() const override { return m_doc.pageCount(); }
    QString pageText(int page) override { return m_doc.pageText(page); }
    QString title() override { return m_doc.metadata("title"); }
    QString author() override { return m_doc.metadata("author"); }

private:
    DjvuDocument m_doc;
};
}  // namespace

std::unique_ptr<DocumentText> OpenDjvuText(const QString &path, QString *error) {
    return OpenAs<DjvuText>(path, error);
}
