// Finding a document's ISBNs and its own title in its name, side file and pages.
#include "names/DocumentNames.h"

#include "newbook/BookName.h"
#include "ocr/OcrPages.h"
#include "platform/FolderNames.h"
#include "platform/SideFileNames.h"
#include "platform/TextFiles.h"
#include "textmatch/TextRules.h"
#include "viewer/DocumentText.h"
#include "viewer/PackedInside.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr int kFirstPages = 15;
constexpr int kLastPages = 10;
// A side file holds a few ISBNs; more than this is not one.
constexpr qint64 kSideFileLimit = 1 << 20;

// Titles that writing programs and scanners fill in by themselves.
bool genericTitle(const QString &title, const QString &fileName) {
    static const QRegularExpression placeholder(
        QStringLiteral("^(untitled( document)?|no title|unknown|title|document|без названия|без имени|документ)"
                       "[\\s_-]*\\d*$"),
        QRegularExpression::CaseInsensitiveOption);
    // A scanner or a word processor numbers what it makes: "scan0001", "Doc1", "IMG_0042".
    static const QRegularExpression numbered(
        QStringLiteral("^(scan|img|image|dsc|doc|page|file|pict?|копия|скан|файл|страница)[\\s_-]*\\d+$"),
        QRegularExpression::CaseInsensitiveOption);
    // A printer driver names the document after the file and its program:
    // "Microsoft Word - book.doc".
    static const QRegularExpression application(QStringLiteral("^microsoft [^-]*- "),
                                                QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression documentFile(
        QStringLiteral("\\.(pdf|djvu?|docx?|rtf|txt|tex|dvi|e?ps|indd|qx[dp]|p65|pm[56]|odt|wpd|fm|html?|xml|"
                       "chm|fb2|epub|cdr|pub|wps)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pathWithSuffix(QStringLiteral("[/\\\\].*\\.\\w{1,5}$"));
    if (title.isEmpty() || placeholder.match(title).hasMatch() || numbered.match(title).hasMatch() ||
        application.match(title).hasMatch() || documentFile.match(title).hasMatch() ||
        pathWithSuffix.match(title).hasMatch())
        return true;
    const QFileInfo file(fileName);
    return title.compare(file.fileName(), Qt::CaseInsensitive) == 0 ||
           title.compare(file.completeBaseName(), Qt::CaseInsensitive) == 0;
}

// Whether a text of the document's information can be a name at all: no longer than a
// folder name may be, on one line, without control characters, and words rather than
// punctuation (a field filled with a licence, a path or a layout program's codes is not).
bool looksLikeName(const QString &text) {
    constexpr int kLongestPunctuationRun = 3;  // "C++ (" still; "_ __ ." no longer
    if (FolderNames::NameBytes(text) > FolderNames::kMaxNameBytes)
        return false;
    int wordChars = 0, punctuation = 0, run = 0;
    for (QChar c : text) {
        // A tab spaces words out; a line or paragraph break ends what can be a name.
        const QChar::Category kind = c.category();
        if (c != QLatin1Char('\t') &&
            (kind == QChar::Other_Control || kind == QChar::Separator_Line || kind == QChar::Separator_Paragraph))
            return false;
        if (c.isSpace())
            continue;  // a run of punctuation goes on over blanks
        if (c.isLetterOrNumber()) {
            ++wordChars;
            run = 0;
        } else {
            ++punctuation;
            if (++run > kLongestPunctuationRun)
                return false;
        }
    }
    return wordChars > 0 && punctuation <= wordChars;
}

// Apostrophes as typesetters give them.
bool isApostrophe(QChar c) {
    const char16_t u = c.unicode();
    return u == u'\'' || u == 0x2019 || u == 0x02BC || u == 0x2018 || u == 0x0060 || u == 0x00B4;
}

// The text with the characters a book name cannot hold taken out of its words before
// the name is cleaned, so that cleaning does not cut the words in two: an apostrophe
// between letters goes ("User's" gives "Users"), a letter with an accent becomes its
// base letter ("Café" gives "Cafe"), a ligature its letters, "ß" "ss", and any other
// letter outside the name's alphabet goes.
QString joinWords(const QString &text) {
    auto inAlphabet = [](QChar c) { return IsLatinLetter(c) || IsRussianLetter(c); };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (isApostrophe(c) && i > 0 && i + 1 < text.size() && text[i - 1].isLetter() && text[i + 1].isLetter())
            continue;
        if (!c.isLetter() || inAlphabet(c)) {
            out += c;
            continue;
        }
        if (c.unicode() == 0x00DF) {
            out += QStringLiteral("ss");
            continue;
        }
        QString base;
        for (QChar d : c.decomposition())
            if (inAlphabet(d))
                base += d;
        out += base;
    }
    return out;
}

bool genericAuthor(const QString &author) {
    static const QRegularExpression placeholder(
        QStringLiteral("^(unknown|user|admin|administrator|owner|author|автор|пользователь)$"),
        QRegularExpression::CaseInsensitiveOption);
    return placeholder.match(author).hasMatch();
}

QString readSideFile(const QString &path) {
    QFile file(path);
    if (file.size() > kSideFileLimit || !file.open(QIODevice::ReadOnly))
        return QString();
    return TextFiles::DecodeExternal(file.readAll());
}
}  // namespace

QVector<int> PagesToRead(int pageCount) {
    QVector<int> pages;
    for (int p = 0; p < pageCount && p < kFirstPages; ++p)
        pages.push_back(p);
    for (int p = qMax(kFirstPages, pageCount - kLastPages); p < pageCount; ++p)
        pages.push_back(p);
    return pages;
}

QString DocumentTitleSuggestion(const QString &author, const QString &title, const QString &fileName) {
    const QString t = title.trimmed();
    if (!looksLikeName(t) || genericTitle(t.simplified(), fileName))
        return QString();
    QString a = author.trimmed();
    if (!looksLikeName(a) || genericAuthor(a.simplified()))
        a.clear();
    auto clean = [](const QString &text) {
        const QString name = CleanBookName(joinWords(text.simplified()));
        return name == QLatin1String("blank_name") ? QString() : name;
    };
    const QString alone = clean(t);
    if (a.isEmpty() || alone.isEmpty())
        return alone;
    const QString both = clean(a + QStringLiteral(" - ") + t);
    return FolderNames::NameBytes(both) > FolderNames::kMaxNameBytes ? alone : both;
}

QVector<int> PagesToRecognise(int pageCount) {
    QVector<int> pages;
    auto add = [&](int page) {
        if (page >= 0 && page < pageCount && !pages.contains(page))
            pages.push_back(page);
    };
    for (int page : {1, pageCount - 1, 3, pageCount - 2, 2, 0})
        add(page);
    for (int page : PagesToRead(pageCount))
        add(page);
    return pages;
}

DocumentFindings FindInDocument(const QString &path, DocumentText *text,
                                const std::function<bool()> &cancelled) {
    DocumentFindings out;
    FoundIsbns found;
    const QString side = path + QLatin1String(SideFileNames::kIsbn);
    // The side file holds ISBNs and nothing else: the word ISBN need not stand there.
    if (QFileInfo(side).isFile())
        found.Add(readSideFile(side), QStringLiteral("side"), true);
    // Those packed beside the document in its archive count as if they lay beside it.
    if (PackedInside::Available() && PackedInside::IsPacked(path))
        for (const PackedInside::SideFile &packed : PackedInside::SideFiles(path)) {
            const QString written = TextFiles::DecodeExternal(packed.bytes);
            if (packed.suffix == QLatin1String(SideFileNames::kIsbn))
                found.Add(written, QStringLiteral("side"), true);
            else if (packed.suffix == QLatin1String(SideFileNames::kNameBook))
                out.packedNames = TextFiles::SplitLines(written);
        }
    const QString fileName = QFileInfo(path).fileName();
    found.Add(fileName, QStringLiteral("name"));
    if (text) {
        // The ISBN a book's own description gives is as sure as a side file's.
        for (const QString &isbn : text->metadataIsbns())
            found.Add(isbn, QStringLiteral("meta"), true);
        out.suggestion = DocumentTitleSuggestion(text->author(), text->title(), fileName);
        for (int page : PagesToRead(text->pageCount())) {
            if (cancelled && cancelled())
                break;
            const QString pageText = text->pageText(page);
            found.Add(pageText, QString::number(page + 1));
            if (Ocr::LacksText(pageText))
                out.textless.push_back(page);
        }
    }
    out.isbns = found.List();
    return out;
}

bool NeedsRecognition(const DocumentFindings &findings) {
    if (findings.textless.isEmpty())
        return false;
    for (const FoundIsbn &f : findings.isbns)
        if (f.where != QLatin1String("side") && f.where != QLatin1String("name"))
            return false;
    return true;
}

int FindByRecognition(DocumentFindings &findings, int pageCount, const std::function<QString(int page)> &recognise,
                      const std::function<bool()> &cancelled) {
    int recognised = 0;
    FoundIsbns found(findings.isbns);
    for (int page : PagesToRecognise(pageCount)) {
        if (!findings.textless.contains(page))
            continue;
        if (cancelled && cancelled())
            break;
        ++recognised;
        if (found.Add(recognise(page), QStringLiteral("ocr:") + QString::number(page + 1)) > 0)
            break;
    }
    findings.isbns = found.List();
    return recognised;
}
