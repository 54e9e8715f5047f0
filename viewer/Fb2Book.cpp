// FictionBook (.fb2, and .fb2.zip holding one): its cover, its sections as pages, and the
// author, title and ISBN of its description.
#include "viewer/ArchiveReader.h"
#include "viewer/FlowingPages.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>

namespace {
// Longer than any book of words; a larger file is refused rather than held in memory.
constexpr qint64 kMaxBookBytes = 256LL << 20;
// A part longer than this starts anew at its next section, so that a long book is laid
// out in pieces side by side.
constexpr qsizetype kPartChars = 40000;
// Marks where an image is put once the binaries at the end of the book are known.
constexpr char16_t kImageStart = 0xE000, kImageEnd = 0xE001;

bool readBytes(const QString &path, QByteArray *bytes, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    if (ArchiveReader::LooksLikeArchive(file.peek(16))) {
        file.close();
        const ArchiveReader::Listing listing = ArchiveReader::List(path);
        QString inner;
        for (const ArchiveReader::Entry &e : listing.entries)
            if (inner.isEmpty() && e.name.endsWith(QLatin1String(".fb2"), Qt::CaseInsensitive))
                inner = e.name;
        if (listing.failure != ArchiveReader::Failure::None || inner.isEmpty()) {
            *error = listing.failure == ArchiveReader::Failure::None ? QStringLiteral("no .fb2 in the archive")
                                                                     : ArchiveReader::FailureText(listing.failure);
            return false;
        }
        ArchiveReader::Limits limits;
        limits.maxBytes = kMaxBookBytes;
        ArchiveReader::Failure failure = ArchiveReader::Failure::None;
        if (!ArchiveReader::Read(path, inner, bytes, &failure, nullptr, limits)) {
            *error = ArchiveReader::FailureText(failure);
            return false;
        }
        return true;
    }
    if (file.size() > kMaxBookBytes) {
        *error = QStringLiteral("larger than a book");
        return false;
    }
    *bytes = file.readAll();
    return true;
}

QString escaped(const QString &text) { return text.toHtmlEscaped(); }

// The link of an <image>: its href attribute, in whatever namespace, without the '#'.
QString imageLink(const QXmlStreamAttributes &attributes) {
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == QLatin1String("href")) {
            const QString href = a.value().toString();
            return href.startsWith(QLatin1Char('#')) ? href.mid(1) : href;
        }
    return QString();
}

class Fb2Reader {
public:
    explicit Fb2Reader(FlowingBook &book) : m_book(book) {}

    bool Read(const QString &text, QString *error) {
        QXmlStreamReader xml(text);
        m_xml = &xml;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement())
                start();
            else if (xml.isEndElement())
                end();
            else if (xml.isCharacters() && !xml.isWhitespace())
                characters(xml.text().toString());
        }
        // A book cut short keeps what it holds; anything else that is not XML (an
        // entity that expands past the reader's limit among it) is a damaged book.
        if (xml.hasError() && (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_text == 0)) {
            *error = xml.errorString();
            return false;
        }
        finish();
        return true;
    }

private:
    void start() {
        const QString name = m_xml->name().toString();
        m_path << name;
        if (name == QLatin1String("binary")) {
            const QString id = m_xml->attributes().value(QLatin1String("id")).toString();
            m_binaries->insert(id, QByteArray::fromBase64(m_xml->readElementText().toLatin1()));
            m_path.removeLast();
            return;
        }
        if (within(QLatin1String("description"))) {
            if (name == QLatin1String("image") && within(QLatin1String("coverpage")) && m_book.coverImage.isEmpty())
                m_book.coverImage = imageLink(m_xml->attributes());
            if (name == QLatin1String("author") && within(QLatin1String("title-info")))
                ++m_authors;
            return;
        }
        if (!within(QLatin1String("body")))
            return;
        if (name == QLatin1String("section")) {
            ++m_depth;
            if (m_depth == 1 || m_html.size() > kPartChars)
                newPart();
        } else if (name == QLatin1String("title")) {
            m_html += QStringLiteral("<h%1>").arg(std::min(m_depth + 1, 4));
            m_titleLines = 0;
        } else if (name == QLatin1String("p")) {
            if (within(QLatin1String("title")))
                m_html += m_titleLines++ ? QStringLiteral("<br>") : QString();
            else if (within(QLatin1String("td")) || within(QLatin1String("th")))
                ;
            else
                m_html += QStringLiteral("<p>");
        } else if (name == QLatin1String("subtitle")) {
            m_html += QStringLiteral("<p align=\"center\"><b>");
        } else if (name == QLatin1String("text-author")) {
            m_html += QStringLiteral("<p align=\"right\"><i>");
        } else if (name == QLatin1String("v")) {
            m_html += QStringLiteral("<p style=\"text-indent: 0\">");
        } else if (name == QLatin1String("empty-line") || name == QLatin1String("stanza")) {
            m_html += QStringLiteral("<p><br></p>");
        } else if (name == QLatin1String("epigraph") || name == QLatin1String("cite") ||
                   name == QLatin1String("poem") || name == QLatin1String("annotation")) {
            m_html += QStringLiteral("<blockquote>");
        } else if (name == QLatin1String("emphasis")) {
            m_html += QStringLiteral("<i>");
        } else if (name == QLatin1String("strong")) {
            m_html += QStringLiteral("<b>");
        } else if (name == QLatin1String("strikethrough")) {
            m_html += QStringLiteral("<s>");
        } else if (name == QLatin1String("sup") || name == QLatin1String("sub") || name == QLatin1String("code")) {
            m_html += QLatin1Char('<') + name + QLatin1Char('>');
        } else if (name == QLatin1String("tr")) {
            m_html += QStringLiteral("<p>");
        } else if (name == QLatin1String("image")) {
            m_html += QChar(kImageStart) + imageLink(m_xml->attributes()) + QChar(kImageEnd);
            ++m_text;
        }
    }

    void end() {
        const QString name = m_path.isEmpty() ? QString() : m_path.takeLast();
        if (within(QLatin1String("description")) || name == QLatin1String("description"))
            return;
        if (!within(QLatin1String("body")) && name != QLatin1String("body"))
            return;
        if (name == QLatin1String("section"))
            --m_depth;
        else if (name == QLatin1String("title"))
            m_html += QStringLiteral("</h%1>").arg(std::min(m_depth + 1, 4));
        else if (name == QLatin1String("p") && !within(QLatin1String("title")) && !within(QLatin1String("td")) &&
                 !within(QLatin1String("th")))
            m_html += QStringLiteral("</p>");
        else if (name == QLatin1String("subtitle"))
            m_html += QStringLiteral("</b></p>");
        else if (name == QLatin1String("text-author"))
            m_html += QStringLiteral("</i></p>");
        else if (name == QLatin1String("v") || name == QLatin1String("tr"))
            m_html += QStringLiteral("</p>");
        else if (name == QLatin1String("epigraph") || name == QLatin1String("cite") ||
                 name == QLatin1String("poem") || name == QLatin1String("annotation"))
            m_html += QStringLiteral("</blockquote>");
        else if (name == QLatin1String("emphasis"))
            m_html += QStringLiteral("</i>");
        else if (name == QLatin1String("strong"))
            m_html += QStringLiteral("</b>");
        else if (name == QLatin1String("strikethrough"))
            m_html += QStringLiteral("</s>");
        else if (name == QLatin1String("sup") || name == QLatin1String("sub") || name == QLatin1String("code"))
            m_html += QStringLiteral("</") + name + QLatin1Char('>');
        else if (name == QLatin1String("td") || name == QLatin1String("th"))
            m_html += QLatin1Char(' ');
        else if (name == QLatin1String("body"))
            newPart();
    }

    void characters(const QString &text) {
        if (within(QLatin1String("description"))) {
            const QString field = m_path.value(m_path.size() - 1);
            if (within(QLatin1String("title-info")) && within(QLatin1String("author")) && m_authors == 1 &&
                (field == QLatin1String("first-name") || field == QLatin1String("middle-name") ||
                 field == QLatin1String("last-name") || field == QLatin1String("nickname")))
                m_names[field] += text;
            else if (within(QLatin1String("title-info")) && field == QLatin1String("book-title"))
                m_book.title += text;
            else if (within(QLatin1String("publish-info")) && field == QLatin1String("isbn"))
                m_book.isbns << text.simplified();
            return;
        }
        if (!within(QLatin1String("body")))
            return;
        m_html += escaped(text);
        m_text += text.size();
    }

    bool within(QLatin1String element) const { return m_path.contains(element); }

    // The part read so far, when it shows anything, is done; the next begins.
    void newPart() {
        if (m_text > m_partStartText)
            m_book.parts << m_html;
        m_html.clear();
        m_partStartText = m_text;
    }

    void finish() {
        newPart();
        QStringList names;
        for (const char *field : {"first-name", "middle-name", "last-name"})
            if (!m_names.value(QLatin1String(field)).trimmed().isEmpty())
                names << m_names.value(QLatin1String(field)).simplified();
        if (names.isEmpty())
            names << m_names.value(QStringLiteral("nickname")).simplified();
        m_book.author = names.join(QLatin1Char(' '));
        m_book.title = m_book.title.simplified();
        const std::shared_ptr<const QHash<QString, QByteArray>> binaries = m_binaries;
        m_book.image = [binaries](const QString &id) { return binaries->value(id); };
        if (!binaries->contains(m_book.coverImage))
            m_book.coverImage.clear();
        static const QRegularExpression marker(QStringLiteral("\uE000([^\uE001]*)\uE001"));
        for (QString &part : m_book.parts) {
            QString out;
            qsizetype at = 0;
            for (QRegularExpressionMatchIterator it = marker.globalMatch(part); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                out += QStringView(part).mid(at, m.capturedStart() - at);
                out += m_book.ImageTag(m.captured(1));
                at = m.capturedEnd();
            }
            if (at > 0)
                part = out + part.mid(at);
        }
    }

    FlowingBook &m_book;
    QXmlStreamReader *m_xml = nullptr;
    QStringList m_path;  // the elements open, outermost first
    std::shared_ptr<QHash<QString, QByteArray>> m_binaries = std::make_shared<QHash<QString, QByteArray>>();
    QHash<QString, QString> m_names;
    int m_authors = 0;
    int m_depth = 0;
    int m_titleLines = 0;
    QString m_html;  // the part being read
    qsizetype m_text = 0, m_partStartText = 0;
};

bool readFb2(const QString &path, FlowingBook *book, QString *error) {
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return false;
    const QString text = DecodeXmlText(bytes);
    bytes = QByteArray();
    return Fb2Reader(*book).Read(text, error);
}

using Fb2PageSource = FlowingPageSource<readFb2>;
using Fb2Text = FlowingText<readFb2>;
}  // namespace

// Laid out with fonts, which need a GUI application.
TOME_PAGE_SOURCE(fb2, Fb2PageSource, PagesNeed::GuiApplication);
TOME_TEXT_READER(fb2, Fb2Text);
