#pragma once
// E-books made by the tests: FictionBook in either encoding, packed or not, and EPUB 2
// and 3, each with a cover of one colour, a few chapters and an ISBN in its description.
#include "ArchiveFixtures.h"
#include "platform/Cp1251.h"
#include "viewer/FlowingPages.h"
#include "viewer/PageSource.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPair>
#include <QString>

namespace BookFixtures {

using ArchiveFixtures::Files;

// A picture of one colour, as a PNG file's bytes.
inline QByteArray Png(QColor colour, QSize size = QSize(300, 400)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A ZIP of the files in order ("mimetype" stored); with a password, encrypted.
inline bool WriteZip(const QString &path, const Files &files, const char *password = nullptr) {
    return ArchiveFixtures::WriteArchive(path, "zip", files, password);
}

inline bool WriteFile(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The paragraphs of a chapter: enough words to fill about pages A5 pages.
inline QStringList Paragraphs(int chapter, int pages) {
    QStringList out;
    for (int i = 0; i < pages * 12; ++i)
        out << QStringLiteral("Глава %1, абзац %2: съешь же ещё этих мягких французских булок, да выпей чаю, "
                              "пока поезд идёт на север.")
                   .arg(chapter)
                   .arg(i);
    return out;
}

// A FictionBook with a red cover, two authors (the first named in full), chapters of
// the pages given and an ISBN, in the encoding ("UTF-8", "windows-1251"); declaration:
// the XML declaration as written, "%1" standing for the encoding.
inline QByteArray Fb2(const QString &encoding, const QList<int> &chapters = {2, 1},
                      const QString &declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")) {
    QString xml = (declaration.contains(QLatin1String("%1")) ? declaration.arg(encoding) : declaration) +
                  QStringLiteral(
                      "\n<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
                      "xmlns:l=\"http://www.w3.org/1999/xlink\"><description><title-info>"
                      "<author><first-name>Лев</first-name><middle-name>Николаевич</middle-name>"
                      "<last-name>Толстой</last-name></author><author><last-name>Соавтор</last-name></author>"
                      "<book-title>Война и мир</book-title><coverpage><image l:href=\"#cover.png\"/></coverpage>"
                      "</title-info><publish-info><isbn>978-5-699-12014-7</isbn></publish-info></description><body>"
                      "<title><p>Война и мир</p></title>");
    for (int c = 0; c < chapters.size(); ++c) {
        xml += QStringLiteral("<section><title><p>Глава %1</p></title>").arg(c + 1);
        for (const QString &p : Paragraphs(c + 1, chapters[c]))
            xml += QStringLiteral("<p><emphasis>") + p + QStringLiteral("</emphasis></p>");
        xml += QStringLiteral("</section>");
    }
    xml += QStringLiteral("</body><binary id=\"cover.png\" content-type=\"image/png\">") +
           QString::fromLatin1(Png(Qt::red).toBase64()) + QStringLiteral("</binary></FictionBook>");
    return encoding == QLatin1String("windows-1251") ? Cp1251::EncodeText(xml) : xml.toUtf8();
}

// An EPUB of version 2 or 3 with a blue cover (its own cover page too), chapters of the
// pages given and an ISBN identifier.
inline Files Epub(int version, const QList<int> &chapters = {2, 1}) {
    const bool three = version == 3;
    QString manifest = three ? QStringLiteral("<item id=\"c\" href=\"images/cover.png\" media-type=\"image/png\" "
                                              "properties=\"cover-image\"/>")
                             : QStringLiteral("<item id=\"c\" href=\"images/cover.png\" media-type=\"image/png\"/>");
    manifest += QStringLiteral("<item id=\"cp\" href=\"text/cover.xhtml\" media-type=\"application/xhtml+xml\"/>");
    QString spine = QStringLiteral("<itemref idref=\"cp\"/>");
    Files files{{"mimetype", "application/epub+zip"},
                {"META-INF/container.xml",
                 "<?xml version=\"1.0\"?><container version=\"1.0\" "
                 "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles>"
                 "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
                 "</rootfiles></container>"},
                {"OEBPS/images/cover.png", Png(Qt::blue)},
                {"OEBPS/text/cover.xhtml",
                 "<?xml version=\"1.0\" encoding=\"utf-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><body>"
                 "<div><img src=\"../images/cover.png\" alt=\"\"/></div></body></html>"}};
    for (int c = 0; c < chapters.size(); ++c) {
        const QString name = QStringLiteral("text/ch%1.xhtml").arg(c + 1);
        manifest += QStringLiteral("<item id=\"ch%1\" href=\"%2\" media-type=\"application/xhtml+xml\"/>")
                        .arg(c + 1)
                        .arg(name);
        spine += QStringLiteral("<itemref idref=\"ch%1\"/>").arg(c + 1);
        QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><html "
                                      "xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>x</title>"
                                      "<style>p { color: red }</style></head><body><h1>Глава %1</h1>")
                           .arg(c + 1);
        for (const QString &p : Paragraphs(c + 1, chapters[c]))
            body += QStringLiteral("<p>&nbsp;<em>") + p + QStringLiteral("</em></p>");
        files << qMakePair(QStringLiteral("OEBPS/") + name, (body + QStringLiteral("</body></html>")).toUtf8());
    }
    const QString opf =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><package xmlns=\"http://www.idpf.org/2007/opf\" "
                       "version=\"%1.0\" unique-identifier=\"id\"><metadata "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" xmlns:opf=\"http://www.idpf.org/2007/opf\">"
                       "<dc:identifier id=\"uuid\">urn:uuid:0d3b1ad2-0000-4000-8000-123456789012</dc:identifier>"
                       "<dc:identifier id=\"id\" opf:scheme=\"ISBN\">%2</dc:identifier>"
                       "<dc:title>Анна Каренина</dc:title><dc:creator>Лев Толстой</dc:creator>%3</metadata>"
                       "<manifest>%4</manifest><spine>%5</spine></package>")
            .arg(version)
            .arg(three ? QStringLiteral("urn:isbn:9785170906307") : QStringLiteral("978-5-17-090630-7"))
            .arg(three ? QString() : QStringLiteral("<meta name=\"cover\" content=\"c\"/>"))
            .arg(manifest, spine);
    files.insert(2, qMakePair(QStringLiteral("OEBPS/content.opf"), opf.toUtf8()));
    return files;
}

// A FictionBook whose text is an entity that doubles ten levels deep, past any limit.
// The pages of the book opened whole, as every reader but the viewer opens it; 0 when
// it cannot be opened.
inline int WholePageCount(const QString &path) {
    const OpenedSource whole = OpenPageSource(path);
    return whole.source && whole.source->CountFinal() ? whole.source->PageCount() : 0;
}

// While it lives, or until Release, books are neither read nor counted (see HoldFlowingCount).
struct CountHeld {
    CountHeld() { HoldFlowingCount(true); }
    ~CountHeld() { Release(); }
    void Release() { HoldFlowingCount(false); }
};

inline QByteArray Fb2Bomb() {
    QByteArray dtd = "<!DOCTYPE FictionBook [<!ENTITY a0 \"lol lol lol lol lol lol lol lol lol lol\">";
    for (int i = 1; i < 12; ++i)
        dtd += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">")
                   .arg(i)
                   .arg(i - 1)
                   .toLatin1();
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + dtd +
           "]><FictionBook><description/><body><section><p>&a11;</p></section></body></FictionBook>";
}

}  // namespace BookFixtures
