// The rules of file and book names that filing and the New-book dialog share.
#include "textmatch/NameRules.h"

#include "platform/FileErrors.h"
#include "platform/FolderNames.h"
#include "textmatch/TextRules.h"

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

QString LastPathPart(const QString &text) {
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

QStringList BookNameParts(const QString &name) {
    QString book = TrimLow(name);
    if (book.endsWith(QLatin1Char('.')))
        book.chop(1);
    book.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return book.split(QLatin1Char('/'));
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
