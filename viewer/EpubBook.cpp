// EPUB (2 and 3): the cover its package names, the spine's XHTML documents as pages, and
// the creator, title and ISBN of its metadata.
#include "viewer/ArchiveReader.h"
#include "viewer/FlowingPages.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

namespace {
// A book's XHTML document or image is far smaller; a larger one is not read.
constexpr qint64 kMaxFileBytes = 64LL << 20;

// error may be null where the caller can do without the file, as for images and single spine
// documents. The limit set here is 64 MiB, 67,108,864 bytes, for each file read.
bool readFile(const QString &archive, const QString &name, QByteArray *out, QString *error) {
    ArchiveReader::Limits limits;
    limits.maxBytes = kMaxFileBytes;
    ArchiveReader::Failure failure = ArchiveReader::Failure::None;
    if (ArchiveReader::Read(archive, name, out, &failure, nullptr, limits))
        return true;
    if (error)
        *error = ArchiveReader::FailureText(failure);
    return false;
}

// A link of a file inside the book resolved against the folder of the file that holds it.
QString resolved(const QString &folder, const QString &href) {
    // The fragment is cut off before decoding, so an encoded "%23" stays part of the file name.
    // From the folder "OEBPS/Text", "../Images/a%20b.png#x" becomes "OEBPS/Images/a b.png".
    const QString path = QUrl::fromPercentEncoding(href.section(QLatin1Char('#'), 0, 0).toUtf8());
    // A link to a place in the same file, such as "#note1", names no file; without this test it
    // would resolve to the folder itself.
    if (path.isEmpty())
        return QString();
    // With an empty folder nothing is put in front, so files beside a package at the archive's
    // root get no leading slash.
    return QDir::cleanPath(folder.isEmpty() ? path : folder + QLatin1Char('/') + path);
}

// "OEBPS/content.opf" gives "OEBPS", and "content.opf" at the root gives an empty folder, which
// resolved() expects.
QString folderOf(const QString &file) {
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : file.left(slash);
}

// The named entities of HTML that books use without declaring them, as numbers XML knows.
QString withNumberedEntities(QString text) {
    // XML itself defines only amp, lt, gt, quot and apos. For another undeclared name the parser
    // could stop with an error or report a reference that simpleHtml does not take as text.
    static const QHash<QString, int> named{
        {"nbsp", 160}, {"shy", 173}, {"laquo", 171}, {"raquo", 187}, {"mdash", 8212}, {"ndash", 8211},
        {"hellip", 8230}, {"ldquo", 8220}, {"rdquo", 8221}, {"bdquo", 8222}, {"lsquo", 8216}, {"rsquo", 8217},
        {"copy", 169}, {"deg", 176}, {"middot", 183}, {"bull", 8226}, {"times", 215}, {"sect", 167}, {"thinsp", 8201},
    };
    static const QRegularExpression entity(QStringLiteral("&([a-z]+);"));
    QString out;
    qsizetype at = 0;
    for (QRegularExpressionMatchIterator it = entity.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const auto found = named.constFind(m.captured(1));
        // Names not in the table, amp and lt among them, stay as written: at does not move, so
        // they are copied with the next piece. "a&nbsp;b&amp;c" becomes "a&#160;b&amp;c".
        if (found == named.constEnd())
            continue;
        out += QStringView(text).mid(at, m.capturedStart() - at);
        out += QStringLiteral("&#%1;").arg(*found);
        at = m.capturedEnd();
    }
    // at is still 0 only when nothing was replaced, and then the text goes back unchanged.
    return at == 0 ? text : out + text.mid(at);
}

// An XHTML document of the spine as the simple HTML the layout takes: the text's own
// structure and emphasis, its images by their place in the book; styles, scripts and
// links left out. What is read before an error in the document is kept.
QString simpleHtml(const QString &xhtml, const QString &folder, FlowingBook &book, int *images, int *text) {
    // Only the names of these tags are written, without attributes. A tag in neither set, such as
    // span or a, disappears while the text inside it stays.
    static const QSet<QString> kept{
        "p", "div", "h1", "h2", "h3", "h4", "h5", "h6", "i", "em", "b", "strong", "u", "s", "sub", "sup",
        "br", "blockquote", "ul", "ol", "li", "pre", "code", "hr", "table", "tr", "td", "th", "dl", "dt", "dd",
    };
    // These go together with everything inside them.
    static const QSet<QString> skipped{"head", "script", "style", "title"};
    QXmlStreamReader xml(withNumberedEntities(xhtml));
    QString html;
    while (!xml.atEnd() && !xml.hasError()) {
        xml.readNext();
        const QString name = xml.name().toString().toLower();
        if (xml.isStartElement()) {
            if (skipped.contains(name)) {
                xml.skipCurrentElement();
            } else if (name == QLatin1String("img") || name == QLatin1String("image")) {
                QString src = xml.attributes().value(QLatin1String("src")).toString();
                // An SVG image names its file in xlink:href. name() leaves out the prefix, so href
                // is found with or without one, but only if there is no src.
                for (const QXmlStreamAttribute &a : xml.attributes())
                    if (src.isEmpty() && a.name() == QLatin1String("href"))
                        src = a.value().toString();
                const QString tag = book.ImageTag(resolved(folder, src));
                // An empty tag leaves the image out, and it is not counted either, so a document
                // with nothing else gives no page.
                if (!tag.isEmpty()) {
                    html += QStringLiteral("<p align=\"center\" style=\"text-indent: 0\">") + tag +
                            QStringLiteral("</p>");
                    ++*images;
                }
            } else if (kept.contains(name)) {
                html += QLatin1Char('<') + name + QLatin1Char('>');
            }
        } else if (xml.isEndElement()) {
            // br and hr have no end tag in HTML, but the parser reports an end even for "<br/>".
            if (kept.contains(name) && name != QLatin1String("br") && name != QLatin1String("hr"))
                html += QStringLiteral("</") + name + QLatin1Char('>');
        } else if (xml.isCharacters()) {
            // The parser has already turned entities into characters, so they are escaped again:
            // "a &lt; b" arrives as "a < b" and would otherwise be read as the start of a tag.
            html += xml.text().toString().toHtmlEscaped();
            // Counts runs of text that are not just white space; readEpub only asks whether there
            // were any.
            if (!xml.isWhitespace())
                *text += 1;
        }
    }
    return html;
}

// The cover's id is kept as an id because its meta element can stand before the items; readEpub
// looks it up when all are read. The spine is a list of its own because a hash keeps no order.
struct Package {
    QString title, creator;
    QStringList isbns;
    QString coverId;                      // EPUB 2's <meta name="cover">
    QString coverImage;                   // EPUB 3's cover-image item
    QHash<QString, QString> hrefs, types;  // by item id
    QStringList spine;                    // item ids
};

// Element names are compared without their prefix, so "dc:title" is found as "title". The first
// title and creator that are not empty win, while ISBNs are all collected. Unlike a spine
// document, a package with an XML error is refused as a whole.
bool readPackage(const QByteArray &text, const QString &folder, Package *package, QString *error) {
    // Accepts 10 to 17 characters after the optional prefix: a digit, 8 to 15 digits, blanks or
    // hyphens, then a digit or X. "978-3-16-148410-0" has just 17. No check digit is tested.
    static const QRegularExpression isbnLike(QStringLiteral("^(urn:isbn:)?[0-9][0-9 -]{8,15}[0-9Xx]$"),
                                             QRegularExpression::CaseInsensitiveOption);
    QXmlStreamReader xml(text);
    QString field;
    bool isbnScheme = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QStringView name = xml.name();
            const QXmlStreamAttributes attributes = xml.attributes();
            field.clear();
            if (name == QLatin1String("title") || name == QLatin1String("creator") ||
                name == QLatin1String("identifier")) {
                // Copied because name is a view into the reader, and readElementText below moves
                // the reader on.
                field = name.toString();
                isbnScheme = false;
                // An identifier whose scheme says ISBN is taken even if its text does not match
                // the pattern.
                for (const QXmlStreamAttribute &a : attributes)
                    isbnScheme = isbnScheme || (a.name() == QLatin1String("scheme") &&
                                                a.value().compare(QLatin1String("isbn"), Qt::CaseInsensitive) == 0);
                const QString value = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                if (field == QLatin1String("title") && package->title.isEmpty())
                    package->title = value;
                else if (field == QLatin1String("creator") && package->creator.isEmpty())
                    package->creator = value;
                else if (field == QLatin1String("identifier") && (isbnScheme || isbnLike.match(value).hasMatch()))
                    package->isbns << value;
            } else if (name == QLatin1String("meta") && attributes.value(QLatin1String("name")) == QLatin1String("cover")) {
                package->coverId = attributes.value(QLatin1String("content")).toString();
            } else if (name == QLatin1String("item")) {
                const QString id = attributes.value(QLatin1String("id")).toString();
                const QString href = resolved(folder, attributes.value(QLatin1String("href")).toString());
                package->hrefs.insert(id, href);
                package->types.insert(id, attributes.value(QLatin1String("media-type")).toString());
                // properties is a list separated by blanks, so whole words are compared rather
                // than a part of the string.
                if (attributes.value(QLatin1String("properties")).split(QLatin1Char(' ')).contains(QLatin1String("cover-image")))
                    package->coverImage = href;
            } else if (name == QLatin1String("itemref")) {
                package->spine << attributes.value(QLatin1String("idref")).toString();
            }
        }
    }
    if (xml.hasError()) {
        *error = xml.errorString();
        return false;
    }
    return true;
}

// Follows the container to the package and the package to the spine, filling the book as it goes.
// error must not be null, since several failures write to it directly. False can also come after
// some parts were already handed out.
bool readEpub(const QString &path, FlowingBook *book, QString *error) {
    QByteArray bytes;
    if (!readFile(path, QStringLiteral("META-INF/container.xml"), &bytes, error))
        return false;
    QString opf;
    {
        QXmlStreamReader xml(XmlAsUtf8(bytes));
        // readNextStartElement returns false at an end tag, so the loop goes on until a rootfile
        // gives a path, the text ends or an error occurs. Of several packages the first is used.
        while (!xml.atEnd() && opf.isEmpty())
            if (xml.readNextStartElement() && xml.name() == QLatin1String("rootfile"))
                opf = xml.attributes().value(QLatin1String("full-path")).toString();
        if (opf.isEmpty()) {
            *error = xml.hasError() ? xml.errorString() : QStringLiteral("no package in META-INF/container.xml");
            return false;
        }
    }
    if (!readFile(path, opf, &bytes, error))
        return false;
    Package package;
    if (!readPackage(XmlAsUtf8(bytes), folderOf(opf), &package, error))
        return false;
    book->title = package.title;
    book->author = package.creator;
    book->isbns = package.isbns;
    // The path is captured by value so that images can still be fetched after this function has
    // returned; an unreadable one gives an empty array.
    book->image = [path](const QString &name) {
        QByteArray image;
        return readFile(path, name, &image, nullptr) ? image : QByteArray();
    };
    // The EPUB 3 cover goes before the EPUB 2 one, and an unknown id gives an empty name. It must
    // be set before the loop, which compares single-image pages with it.
    book->coverImage = !package.coverImage.isEmpty() ? package.coverImage : package.hrefs.value(package.coverId);
    for (const QString &id : package.spine) {
        // Tested before each spine item, so a stop waits for one document at most.
        if (book->Stopped()) {
            *error = QStringLiteral("no longer wanted");
            return false;
        }
        const QString file = package.hrefs.value(id);
        // An unknown, unreadable or non-HTML item is passed over and the rest of the book is still
        // read. "application/xhtml+xml" and "text/html" both contain "html".
        if (file.isEmpty() || !package.types.value(id).contains(QLatin1String("html")) ||
            !readFile(path, file, &bytes, nullptr))
            continue;
        int images = 0, text = 0;
        // Taken before simpleHtml, whose images may add names: with 5 names so far, the first new
        // one stands at index 5.
        const qsizetype known = book->imageNames.size();
        const QString html = simpleHtml(QString::fromUtf8(XmlAsUtf8(bytes)), folderOf(file), *book, &images, &text);
        // The cover's own page (an XHTML holding nothing but the cover) is shown once.
        const bool coverAlone = text == 0 && images == 1 && book->imageNames.value(known) == book->coverImage;
        if ((text > 0 || images > 0) && !coverAlone) {
            // Skipped documents take no number, so partDone gets the index in parts, not the place
            // in the spine.
            book->parts << html;
            if (book->partDone)
                book->partDone(int(book->parts.size()) - 1);
        }
    }
    // A cover alone is enough, since a book whose only page is the cover's own has no parts.
    if (book->parts.isEmpty() && book->coverImage.isEmpty()) {
        *error = QStringLiteral("no text and no cover");
        return false;
    }
    return true;
}

using EpubPageSource = FlowingPageSource<readEpub>;
using EpubText = FlowingText<readEpub>;
}  // namespace

// Laid out with fonts, which need a GUI application.
TOME_PAGE_SOURCE(epub, EpubPageSource, PagesNeed::GuiApplication);
// Pages and text both come from readEpub, so a change there affects what is shown as well as what
// is extracted.
TOME_TEXT_READER(epub, EpubText);
