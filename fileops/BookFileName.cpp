// The window-free rules of filing a document into a book folder.
#include "fileops/BookFileName.h"

#include "textmatch/NameRules.h"
#include "textmatch/TextRules.h"

#include <QStringList>

QString TargetFileName(const QString &fileName, bool useSeparator, const QString &separator) {
    const QString target = NameAfterSeparator(fileName, useSeparator, separator);
    // Measures the stem left beside the extension; at least one character must remain for the cut
    // name to be used.
    if (target.size() - FileExtension(target).size() < 1)
        return fileName;
    return target;
}

namespace {
bool isLetter(QChar c) { return c == QLatin1Char(' ') || IsLatinLetter(c) || IsRussianLetter(c); }
}  // namespace

QString KeepLettersOnly(const QString &text) {
    // Trimming comes before the replacement, so a replaced character at either end leaves a space:
    // "1984 Orwell" becomes " Orwell".
    QString out = TrimLow(text);
    for (QChar &c : out)
        if (!isLetter(c))
            c = QLatin1Char(' ');
    return CollapseSpaces(out);
}

std::optional<QString> FileNameFromFirstLetters(const QString &bookFolderPath, const QString &currentName) {
    QString b = LastPathPart(bookFolderPath);
    const int isbn = b.indexOf(QStringLiteral("ISBN"));
    // Cutting here keeps the "I" of "ISBN" from counting as a word's first letter.
    if (isbn >= 0)
        b = TrimLow(b.left(isbn));
    b = KeepLettersOnly(b);
    // The added space lets the first word be found like the others: "War and Peace" gives "WaP".
    const QString s = QLatin1Char(' ') + b;
    QString letters;
    for (int k = 0; k + 1 < s.size(); ++k)
        if (s[k] == QLatin1Char(' '))
            letters += s[k + 1];
    // When b itself begins with a space, the loop picks up that space as a letter; trimming drops
    // it, and leaves nothing when b held no letters.
    letters = TrimLow(letters);
    if (letters.isEmpty())
        return std::nullopt;
    return letters + FileExtension(currentName);
}

std::optional<QString> FileNameFromIsbn(const QString &bookFolderPath, const QString &currentName) {
    const QString b = LastPathPart(bookFolderPath);
    const int isbn = b.indexOf(QStringLiteral("ISBN"));
    if (isbn < 0)
        return std::nullopt;
    // The 4 skips "ISBN" itself.
    return TrimLow(b.mid(isbn + 4)) + FileExtension(currentName);
}

// An empty list passes.
bool PartsStayInside(const QStringList &parts) {
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

QString BookFolderPath(const QString &root, const QString &name, bool *insideRoot) {
    const QStringList parts = BookNameParts(name);
    // The path is built either way, so only this flag reports a part such as "..".
    if (insideRoot)
        *insideRoot = PartsStayInside(parts);
    return root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

bool IsPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}
