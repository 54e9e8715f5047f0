// tomesifter-cli-djvu.so: DjVu pages for `render` (its text for `isbn-find` comes through
// TextModule.cpp), with DjVuLibre and Qt Core alone.
#include "cli/Render.h"
#include "viewer/DjvuDocument.h"
#include "viewer/PngFile.h"

#include <QByteArray>

#include <sys/mman.h>

namespace {
// The page's memory, its pages mapped in one go rather than one fault at a time as the
// decoder first writes them (each fault is dear on a virtual machine).
class PageMemory {
public:
    unsigned char *take(size_t size) {
        m_size = size;
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        m_data = p == MAP_FAILED ? nullptr : static_cast<unsigned char *>(p);
        return m_data;
    }
    unsigned char *data() const { return m_data; }
    ~PageMemory() {
        if (m_data)
            munmap(m_data, m_size);
    }

private:
    unsigned char *m_data = nullptr;
    size_t m_size = 0;
};
}  // namespace

extern "C" Q_DECL_EXPORT int tome_cli_render_djvu(const RenderRequest &r) {
    DjvuDocument doc;
    QString error;
    if (!doc.Open(r.file, &error))
        return Render::CannotOpen(r, OpenFailureText(OpenFailure::Damaged), error);
    if (!Render::PageInRange(r, doc.PageCount()))
        return 1;
    const QSize size = PageSizeForWidth(doc.PageSize(r.page - 1), r.width);
    // The rows are drawn where the PNG writer packs them from: each behind one byte.
    PageMemory rows;
    int channels = 0;
    const bool drawn = doc.Render(r.page - 1, size, [&](bool grey, qsizetype *stride) -> unsigned char * {
        channels = grey ? 1 : 3;
        *stride = qsizetype(size.width()) * channels + 1;
        unsigned char *raw = rows.take(size_t(*stride) * size_t(size.height()));
        return raw ? raw + 1 : nullptr;
    });
    doc.Close();
    if (!drawn)
        return Render::CannotDecode(r);
    QString writeError;
    if (!WritePngRows(r.out, rows.data(), size.width(), size.height(), channels, &writeError))
        return Render::CannotWrite(r, writeError);
    return 0;
}
