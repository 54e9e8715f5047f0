// The text layer and document information of a PDF, through poppler.
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QCoreApplication>
#include <QFile>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <mutex>

namespace {
// Details for the notice and the command line, in English; context "PdfText".
class PdfTextTexts {
    Q_DECLARE_TR_FUNCTIONS(PdfText)
};

QString FromPoppler(const poppler::ustring &text) {
    const poppler::byte_array utf8 = text.to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

// poppler tells what it finds wrong in a file on standard error; here a file that cannot
// be read is told of by the open failing, and a flaw it reads past is no one's concern.
void Unheard(const std::string &, void *) {}

class PdfText : public DocumentText {
public:
    bool Open(const QString &path, QString *error) {
        static std::once_flag quiet;
        std::call_once(quiet, [] { poppler::set_debug_error_function(Unheard, nullptr); });
        m_doc.reset(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
        if (!m_doc) {
            *error = PdfTextTexts::tr("not a readable PDF");
            return false;
        }
        if (m_doc->is_locked()) {
            *error = PdfTextTexts::tr("encrypted, it needs a password");
            return false;
        }
        m_pageCount = m_doc->pages();
        if (m_pageCount > 0)
            return true;
        *error = PdfTextTexts::tr("no pages");
        return false;
    }
    int pageCount() const override { return m_pageCount; }
    QString producer() override { return FromPoppler(m_doc->info_key("Producer")); }
    QDateTime created() override {
        const time_t t = m_doc->info_date_t("CreationDate");
        return t > 0 ? QDateTime::fromSecsSinceEpoch(qint64(t)) : QDateTime();
    }
    // The words in the order the page draws them, a line break where a line ends: a
    // number broken after a hyphen keeps its hyphen and the line break after it (the
    // reading-order layout would drop both), and blanks are never widened to columns
    // (as the physical layout does).
    QString pageText(int page) override {
        const std::unique_ptr<poppler::page> p(m_doc->create_page(page));
        return p ? FromPoppler(p->text(poppler::rectf(), poppler::page::raw_order_layout)) : QString();
    }
    // Reading order as poppler finds it: columns and lines sorted on the page.
    QString readingText(int page) override {
        const std::unique_ptr<poppler::page> p(m_doc->create_page(page));
        return p ? FromPoppler(p->text(poppler::rectf(), poppler::page::non_raw_non_physical_layout)) : QString();
    }
    QList<PageWord> pageWords(int page) override;
    QString title() override { return FromPoppler(m_doc->info_key("Title")); }
    QString author() override { return FromPoppler(m_doc->info_key("Author")); }

private:
    std::unique_ptr<poppler::document> m_doc;
    int m_pageCount = 0;
};

// poppler places the words on the page turned by its own rotation, in points from the
// top left of its crop box: the page as Qt PDF draws it.
QList<PageWord> PdfText::pageWords(int page) {
    QList<PageWord> words;
    const std::unique_ptr<poppler::page> p(m_doc->create_page(page));
    if (!p)
        return words;
    const poppler::rectf crop = p->page_rect(poppler::crop_box);
    double w = crop.width(), h = crop.height();
    if (p->orientation() == poppler::page::landscape || p->orientation() == poppler::page::seascape)
        std::swap(w, h);
    if (w <= 0 || h <= 0)
        return words;
    int line = 0;
    QRectF lineBox;
    for (const poppler::text_box &b : p->text_list()) {
        const poppler::rectf r = b.bbox();
        PageWord word;
        word.text = FromPoppler(b.text());
        if (word.text.trimmed().isEmpty())
            continue;
        word.box = QRectF(r.x() / w, r.y() / h, r.width() / w, r.height() / h);
        // A new line where the word does not stand beside the one before it: below
        // it, or back to the left.
        if (!words.isEmpty()) {
            const double overlap = qMin(lineBox.bottom(), word.box.bottom()) - qMax(lineBox.top(), word.box.top());
            const bool beside = overlap > 0.5 * qMin(lineBox.height(), word.box.height()) &&
                                word.box.left() >= words.last().box.left();
            if (!beside) {
                ++line;
                lineBox = QRectF();
            }
        }
        lineBox = lineBox.isNull() ? word.box : lineBox.united(word.box);
        word.line = line;
        words << word;
    }
    return words;
}
}  // namespace

TOME_TEXT_READER(pdf, PdfText);
