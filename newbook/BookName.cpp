// The window-free rules of the New-book dialog's name entry.
#include "newbook/BookName.h"

#include "platform/FolderNames.h"
#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QCoreApplication>

namespace {
class BookNameTexts {
    // tr() looks these texts up under the context BookName, so translations have to be filed under
    // that name.
    Q_DECLARE_TR_FUNCTIONS(BookName)
};

// The book-name characters: letters, digits, the space and # ( ) + , - . = _
bool allowedInBookName(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || IsRussianLetter(c) || IsLatinLetter(c))
        return true;
    switch (u) {
    case u' ': case u'#': case u'(': case u')': case u'+': case u',': case u'-': case u'.':
    case u'=': case u'_':
        return true;
    default:
        return false;
    }
}
}  // namespace

QString CleanBookName(const QString &text) {
    QString s = TrimLow(text);
    // Each refused character becomes a space, so "Plan: 2/3" holds two spaces after "Plan" until
    // the last step collapses them.
    for (QChar &c : s)
        if (!allowedInBookName(c))
            c = QLatin1Char(' ');
    if (TrimLow(s).isEmpty())
        s = QStringLiteral("blank_name");
    return TrimLow(CollapseSpaces(s));
}

QString NameFromFileName(const QString &fullNameFile, bool findRazd, const QString &razdel) {
    const QString fileName = LastPathPart(fullNameFile);
    QString r = NameAfterSeparator(fileName, findRazd, razdel);
    r.chop(FileExtension(r).size());
    // The extension is measured again on the shortened name: if nothing but an extension remains,
    // the whole file name is returned.
    if (r.size() - FileExtension(r).size() <= 0)
        return fileName;
    return r;
}

// Repeated calls walk down the path: an empty name gives "/A/B/", then "A/B", then "B", which has
// no slash and stays.
QString NameFromFolderStep(const QString &name, const QString &subDirFile) {
    if (TrimLow(name).isEmpty())
        return subDirFile;
    const int slash = name.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return name;
    QString rest = name.mid(slash + 1);
    if (rest.endsWith(QLatin1Char('/')))
        rest.chop(1);
    return rest;
}

QString ReworkName(const QString &name) {
    QString s = name;
    s.replace(QLatin1Char('.'), QLatin1Char(' '));
    s.replace(QLatin1Char('_'), QLatin1Char(' '));
    return s;
}

QString NameFromClipboardText(const QString &clipboardText) {
    QString s = clipboardText;
    // Only the CR LF pair is replaced; a lone CR or LF stays in the text.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return s;
}

QString NameLengthsCaption(const QString &root, const QString &name, const QString &nameFileInBook) {
    if (root.isNull())
        return BookNameTexts::tr("Создание новой книги");
    // Each 1 counts a separator: root 10, name 5 and file 8 give 25. These are QString units, not
    // the bytes LongestPartBytes measures.
    const int full = root.size() + 1 + name.size() + 1 + nameFileInBook.size();
    return BookNameTexts::tr("Создание новой книги Дл.им.книги-%1 сим. Полная длина-%2 сим.")
        .arg(name.size())
        .arg(full);
}

int LongestPartBytes(const QString &name) {
    int longest = 0;
    // Cyrillic letters take two bytes each in UTF-8, so 130 of them already make 260.
    for (const QString &part : BookNameParts(name))
        longest = qMax(longest, FolderNames::NameBytes(part));
    return longest;
}
