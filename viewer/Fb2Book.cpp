// FictionBook (.fb2, and .fb2.zip holding one): its cover, its sections as pages, and the
// author, title and ISBN of its description.
#include "viewer/ArchiveReader.h"
#include "viewer/FlowingPages.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>
#include <utility>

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

// The link of an <image>: its href attribute, in whatever namespace, without the '#'.
QString imageLink(const QXmlStreamAttributes &attributes) {
    for (const QXmlStreamAttribute &a : attributes)
        if (a.name() == QLatin1String("href")) {
            const QString href = a.value().toString();
            return href.startsWith(QLatin1Char('#')) ? href.mid(1) : href;
        }
    return QString();
}

// The elements the reader knows, with the HTML each opens and closes in the text.
enum Tag {
    Other, Description, TitleInfo, PublishInfo, Author, FirstName, MiddleName, LastName, Nickname, BookTitle,
    Isbn, Coverpage, Image, Binary, Body, Section, Title, P, Subtitle, TextAuthor, V, EmptyLine, Stanza,
    Epigraph, Cite, Poem, Annotation, Emphasis, Strong, Strikethrough, Sup, Sub, Code, Tr, Td, Th, TagCount
};
struct TagInfo {
    const char *name;
    const char *open, *close;  // in the text of a body
};
const TagInfo kTags[TagCount] = {
    {"", "", ""}, {"description", "", ""}, {"title-info", "", ""}, {"publish-info", "", ""}, {"author", "", ""},
    {"first-name", "", ""}, {"middle-name", "", ""}, {"last-name", "", ""}, {"nickname", "", ""},
    {"book-title", "", ""}, {"isbn", "", ""}, {"coverpage", "", ""}, {"image", "", ""}, {"binary", "", ""},
    {"body", "", ""}, {"section", "", ""}, {"title", "", ""}, {"p", "<p>", "</p>"},
    {"subtitle", "<p align=\"center\"><b>", "</b></p>"}, {"text-author", "<p align=\"right\"><i>", "</i></p>"},
    {"v", "<p style=\"text-indent: 0\">", "</p>"}, {"empty-line", "<p><br></p>", ""}, {"stanza", "<p><br></p>", ""},
    {"epigraph", "<blockquote>", "</blockquote>"}, {"cite", "<blockquote>", "</blockquote>"},
    {"poem", "<blockquote>", "</blockquote>"}, {"annotation", "<blockquote>", "</blockquote>"},
    {"emphasis", "<i>", "</i>"}, {"strong", "<b>", "</b>"}, {"strikethrough", "<s>", "</s>"},
    {"sup", "<sup>", "</sup>"}, {"sub", "<sub>", "</sub>"}, {"code", "<code>", "</code>"}, {"tr", "<p>", "</p>"},
    {"td", "", " "}, {"th", "", " "},
};

Tag tagOf(QStringView name) {
    for (int t = 1; t < TagCount; ++t)
        if (name == QLatin1String(kTags[t].name))
            return Tag(t);
    return Other;
}

void appendEscaped(QString &html, QStringView text) {
    qsizetype run = 0;  // the start of the characters that need no escape
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'<' && c != u'>' && c != u'&')
            continue;
        html += text.mid(run, i - run);
        html += c == u'<' ? QLatin1String("&lt;") : c == u'>' ? QLatin1String("&gt;") : QLatin1String("&amp;");
        run = i + 1;
    }
    html += text.mid(run);
}

class Fb2Reader {
public:
    explicit Fb2Reader(FlowingBook &book) : m_book(book) {}

    bool Read(const QByteArray &text, QString *error) {
        QXmlStreamReader xml(text);
        m_xml = &xml;
        for (int read = 1; !xml.atEnd(); ++read) {
            if (read % 1024 == 0 && m_book.Stopped()) {
                *error = QStringLiteral("no longer wanted");
                return false;
            }
            xml.readNext();
            if (xml.isStartElement())
                start(tagOf(xml.name()));
            else if (xml.isEndElement())
                end();
            else if (xml.isCharacters() && !xml.isWhitespace())
                characters(xml.text());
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
    bool in(Tag t) const { return m_open[t] > 0; }
    // In a table's cell or a title, paragraphs are lines of their own and no more.
    bool plainLine() const { return in(Title) || in(Td) || in(Th); }

    void start(Tag tag) {
        m_path.push_back(tag);
        ++m_open[tag];
        if (tag == Binary) {
            const QString id = m_xml->attributes().value(QLatin1String("id")).toString();
            m_binaries->insert(id, QByteArray::fromBase64(m_xml->readElementText().toLatin1()));
            end();
            return;
        }
        if (in(Description)) {
            if (tag == Image && in(Coverpage) && m_book.coverImage.isEmpty())
                m_book.coverImage = imageLink(m_xml->attributes());
            if (tag == Author && in(TitleInfo))
                ++m_authors;
            return;
        }
        if (!in(Body))
            return;
        switch (tag) {
        case Section:
            ++m_depth;
            if (m_depth == 1 || m_html.size() > kPartChars)
                newPart();
            break;
        case Title:
            m_html += QStringLiteral("<h%1>").arg(std::min(m_depth + 1, 4));
            m_titleLines = 0;
            break;
        case P:
            if (in(Title) && m_titleLines++)
                m_html += QLatin1String("<br>");
            else if (!plainLine())
                m_html += QLatin1String(kTags[P].open);
            break;
        case Image:
            m_html += QChar(kImageStart) + imageLink(m_xml->attributes()) + QChar(kImageEnd);
            ++m_text;
            break;
        default:
            m_html += QLatin1String(kTags[tag].open);
        }
    }

    void end() {
        if (m_path.empty())
            return;
        const Tag tag = m_path.back();
        m_path.pop_back();
        --m_open[tag];
        if (in(Description) || tag == Description || (!in(Body) && tag != Body))
            return;
        switch (tag) {
        case Section:
            --m_depth;
            break;
        case Title:
            m_html += QStringLiteral("</h%1>").arg(std::min(m_depth + 1, 4));
            break;
        case P:
            if (!plainLine())
                m_html += QLatin1String(kTags[P].close);
            break;
        case Body:
            newPart();
            break;
        default:
            m_html += QLatin1String(kTags[tag].close);
        }
    }

    void characters(QStringView text) {
        if (in(Description)) {
            const Tag field = m_path.empty() ? Other : m_path.back();
            if (in(TitleInfo) && in(Author) && m_authors == 1 &&
                (field == FirstName || field == MiddleName || field == LastName || field == Nickname))
                m_names[field] += text;
            else if (in(TitleInfo) && field == BookTitle)
                m_book.title += text;
            else if (in(PublishInfo) && field == Isbn)
                m_book.isbns << text.toString().simplified();
            return;
        }
        if (!in(Body))
            return;
        appendEscaped(m_html, text);
        m_text += text.size();
    }

    // The part read so far, when it shows anything, is done; the next begins.
    void newPart() {
        if (m_text > m_partStartText) {
            m_book.parts << m_html;
            // A part with images is done once the binaries at the end are read.
            if (m_book.partDone && !m_html.contains(QChar(kImageStart)))
                m_book.partDone(int(m_book.parts.size()) - 1);
        }
        m_html.clear();
        m_partStartText = m_text;
    }

    void finish() {
        newPart();
        QStringList names;
        for (Tag field : {FirstName, MiddleName, LastName})
            if (!m_names[field].trimmed().isEmpty())
                names << m_names[field].simplified();
        if (names.isEmpty())
            names << m_names[Nickname].simplified();
        m_book.author = names.join(QLatin1Char(' '));
        m_book.title = m_book.title.simplified();
        const std::shared_ptr<const QHash<QString, QByteArray>> binaries = m_binaries;
        m_book.image = [binaries](const QString &id) { return binaries->value(id); };
        if (!binaries->contains(m_book.coverImage))
            m_book.coverImage.clear();
        static const QRegularExpression marker(QStringLiteral("\uE000([^\uE001]*)\uE001"));
        for (QString &part : m_book.parts) {
            if (!part.contains(QChar(kImageStart)))
                continue;
            QString out;
            qsizetype at = 0;
            for (QRegularExpressionMatchIterator it = marker.globalMatch(part); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                out += QStringView(part).mid(at, m.capturedStart() - at);
                out += m_book.ImageTag(m.captured(1));
                at = m.capturedEnd();
            }
            part = out + part.mid(at);
        }
    }

    FlowingBook &m_book;
    QXmlStreamReader *m_xml = nullptr;
    std::vector<Tag> m_path;  // the elements open, outermost first
    int m_open[TagCount] = {};
    std::shared_ptr<QHash<QString, QByteArray>> m_binaries = std::make_shared<QHash<QString, QByteArray>>();
    QString m_names[TagCount];
    int m_authors = 0;
    int m_depth = 0;
    int m_titleLines = 0;
    QString m_html;  // the part being read
    qsizetype m_text = 0, m_partStartText = 0;
};

bool readFb2(const QString &path, FlowingBook *book, QString *error) {
    QByteArray bytes = std::exchange(book->fileBytes, QByteArray());
    if (bytes.isEmpty() && !readBytes(path, &bytes, error))
        return false;
    const QByteArray text = XmlAsUtf8(bytes);
    bytes = QByteArray();
    return Fb2Reader(*book).Read(text, error);
}

// The cover ahead of the read: the description at the start of the file names it, and
// its binary (at the end, as a rule) is found by its id without reading what lies
// between. Unsure (a file in UTF-16, an id written with entities, a binary not found
// so): false, and the read decides.
bool findFb2Cover(const QString &path, FlowingBook *book, QByteArray *cover, QString *error) {
    QByteArray bytes;
    if (!readBytes(path, &bytes, error))
        return false;
    const qsizetype described = bytes.indexOf("</description>");
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    const QByteArray head = described < 0 || utf16 ? QByteArray() : XmlAsUtf8(bytes.left(described + 14));
    QString name;
    bool sure = !head.isEmpty();
    {
        QXmlStreamReader xml(head);
        int inDescription = 0, inCoverpage = 0;
        while (sure && !xml.atEnd() && name.isEmpty()) {
            xml.readNext();
            if (xml.isStartElement()) {
                inDescription += xml.name() == QLatin1String("description");
                inCoverpage += xml.name() == QLatin1String("coverpage");
                if (inDescription && inCoverpage && xml.name() == QLatin1String("image"))
                    name = imageLink(xml.attributes());
            } else if (xml.isEndElement()) {
                inDescription -= xml.name() == QLatin1String("description");
                inCoverpage -= xml.name() == QLatin1String("coverpage");
            }
        }
        // The head ends at the description's end; anything else amiss is the read's to tell.
        if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            sure = false;
    }
    if (sure && !name.isEmpty()) {
        // The last binary of that id is the one the read keeps.
        sure = false;
        static const QRegularExpression idOf(QStringLiteral("\\sid\\s*=\\s*[\"']([^\"'&]*)[\"']"));
        for (qsizetype at = bytes.lastIndexOf("<binary"); at > described; at = bytes.lastIndexOf("<binary", at - 1)) {
            const qsizetype close = bytes.indexOf('>', at);
            if (close < 0)
                break;
            const QByteArray tag = bytes.mid(at, close - at);
            const QRegularExpressionMatch m = idOf.match(QString::fromUtf8(tag));
            if (!m.hasMatch() || m.captured(1) != name || tag.contains('&'))
                continue;
            const qsizetype end = bytes.indexOf("</binary>", close);
            if (end < 0 || bytes[close - 1] == '/')
                break;
            *cover = QByteArray::fromBase64(bytes.mid(close + 1, end - close - 1));
            book->coverImage = name;
            sure = true;
            break;
        }
    }
    book->fileBytes = std::move(bytes);
    return sure;
}

using Fb2PageSource = FlowingPageSource<readFb2, findFb2Cover>;
using Fb2Text = FlowingText<readFb2, findFb2Cover>;
}  // namespace

// Laid out with fonts, which need a GUI application.
TOME_PAGE_SOURCE(fb2, Fb2PageSource, PagesNeed::GuiApplication);
TOME_TEXT_READER(fb2, Fb2Text);
