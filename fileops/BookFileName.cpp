#include "fileops/BookFileName.h"

#include "newbook/BookName.h"
#include "platform/FileErrors.h"
#include "platform/FolderNames.h"
#include "textmatch/TextRules.h"

#include <QStringList>

QString NameAfterSeparator(const QString &fileName, bool useSeparator, const QString &separator) {
    if (!useSeparator || separator.isEmpty())
        return fileName;
    const int p = fileName.indexOf(separator);
    if (p < 0)
        return fileName;
    return fileName.mid(p + separator.size());
}

QString FileExtension(const QString &fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return QString();
    return fileName.mid(dot);
}

QString TargetFileName(const QString &fileName, bool useSeparator, const QString &separator) {
    const QString target = NameAfterSeparator(fileName, useSeparator, separator);
    if (target.size() - FileExtension(target).size() < 1)
        return fileName;
    return target;
}

namespace {
bool isLetter(QChar c) { return c == QLatin1Char(' ') || IsLatinLetter(c) || IsRussianLetter(c); }
}  // namespace

QString KeepLettersOnly(const QString &text) {
    QString out = TrimLow(text);
    for (QChar &c : out)
        if (!isLetter(c))
            c = QLatin1Char(' ');
    return CollapseSpaces(out);
}

std::optional<QString> FileNameFromFirstLetters(const QString &bookFolderPath, const QString &currentName) {
    QString b = LastPathPart(bookFolderPath);
    const int isbn = b.indexOf(QStringLiteral("ISBN"));
    if (isbn >= 0)
        b = TrimLow(b.left(isbn));
    b = KeepLettersOnly(b);
    const QString s = QLatin1Char(' ') + b;
    QString letters;
    for (int k = 0; k + 1 < s.size(); ++k)
        if (s[k] == QLatin1Char(' '))
            letters += s[k + 1];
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
    return TrimLow(b.mid(isbn + 4)) + FileExtension(currentName);
}

QStringList BookNameParts(const QString &name) {
    QString book = TrimLow(name);
    if (book.endsWith(QLatin1Char('.')))
        book.chop(1);
    book.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return book.split(QLatin1Char('/'));
}

bool PartsStayInside(const QStringList &parts) {
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return false;
    return true;
}

QString BookFolderPath(const QString &root, const QString &name, bool *insideRoot) {
    const QStringList parts = BookNameParts(name);
    if (insideRoot)
        *insideRoot = PartsStayInside(parts);
    return root + QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString NameTooLongReason(const QString &name, bool folder) {
    const int bytes = FolderNames::NameBytes(name);
    if (bytes <= FolderNames::kMaxNameBytes)
        return QString();
    // A long name is shown by its beginning and its end.
    const QString shown = name.size() <= 60 ? name : name.left(40) + QChar(0x2026) + name.right(15);
    return ReasonLine((folder ? QStringLiteral("имя папки «") : QStringLiteral("имя файла «")) + shown +
                      QStringLiteral("» слишком длинное: ") + BytesCount(bytes) +
                      QStringLiteral(" в UTF-8 при пределе %1, на ").arg(FolderNames::kMaxNameBytes) +
                      BytesCount(bytes - FolderNames::kMaxNameBytes) +
                      QStringLiteral(" больше (русская буква занимает 2 байта, латинская — 1)"));
}

QString PartsTooLongReason(const QStringList &parts) {
    for (const QString &part : parts) {
        const QString reason = NameTooLongReason(part, true);
        if (!reason.isNull())
            return reason;
    }
    return QString();
}

bool IsPlainFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}
