// Finding a document's ISBNs and its own title in its name, side file and pages.
#include "names/DocumentNames.h"

#include "newbook/BookName.h"
#include "platform/SideFileNames.h"
#include "platform/TextFiles.h"
#include "viewer/DocumentText.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
constexpr int kFirstPages = 15;
constexpr int kLastPages = 10;
// A side file holds a few ISBNs; more than this is not one.
constexpr qint64 kSideFileLimit = 1 << 20;

// Titles that writing programs fill in by themselves.
bool genericTitle(const QString &title, const QString &fileName) {
    static const QRegularExpression placeholder(
        QStringLiteral("^(untitled( document)?|no title|unknown|title|document|без названия|без имени|документ)"
                       "[\\s_-]*\\d*$"),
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
    if (title.isEmpty() || placeholder.match(title).hasMatch() || application.match(title).hasMatch() ||
        documentFile.match(title).hasMatch() || pathWithSuffix.match(title).hasMatch())
        return true;
    const QFileInfo file(fileName);
    return title.compare(file.fileName(), Qt::CaseInsensitive) == 0 ||
           title.compare(file.completeBaseName(), Qt::CaseInsensitive) == 0;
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
    const QString t = title.simplified();
    if (genericTitle(t, fileName))
        return QString();
    QString a = author.simplified();
    if (genericAuthor(a))
        a.clear();
    const QString name = CleanBookName(a.isEmpty() ? t : a + QStringLiteral(" - ") + t);
    return name == QLatin1String("blank_name") ? QString() : name;
}

DocumentFindings FindInDocument(const QString &path, DocumentText *text,
                                const std::function<bool()> &cancelled) {
    DocumentFindings out;
    FoundIsbns found;
    const QString side = path + QLatin1String(SideFileNames::kIsbn);
    // The side file holds ISBNs and nothing else: the word ISBN need not stand there.
    if (QFileInfo(side).isFile())
        found.Add(readSideFile(side), QStringLiteral("side"), true);
    const QString fileName = QFileInfo(path).fileName();
    found.Add(fileName, QStringLiteral("name"));
    if (text) {
        out.suggestion = DocumentTitleSuggestion(text->author(), text->title(), fileName);
        for (int page : PagesToRead(text->pageCount())) {
            if (cancelled && cancelled())
                break;
            found.Add(text->pageText(page), QString::number(page + 1));
        }
    }
    out.isbns = found.List();
    return out;
}
