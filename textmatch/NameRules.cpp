// The rules of file and book names that filing and the New-book dialog share.
#include "textmatch/NameRules.h"

#include "platform/FileErrors.h"
#include "platform/FolderNames.h"
#include "textmatch/TextRules.h"

#include <QCoreApplication>

namespace {
// Carries no state: the macro gives it a static tr() whose translation context is the class name,
// so renaming the class would detach these texts from their translations.
class NameRules {
    Q_DECLARE_TR_FUNCTIONS(NameRules)
};
}  // namespace

QString NameAfterSeparator(const QString &fileName, bool useSeparator, const QString &separator) {
    if (!useSeparator || separator.isEmpty())
        return fileName;
    const int p = fileName.indexOf(separator);
    if (p < 0)
        return fileName;
    // Only the first separator counts: "a - b - c" cut at " - " gives "b - c". A separator at the
    // very end leaves an empty name.
    return fileName.mid(p + separator.size());
}

QString FileExtension(const QString &fileName) {
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A "/" after the last dot means the dot belongs to a folder: "a.b/c" has no extension.
    if (dot < 0 || fileName.indexOf(QLatin1Char('/'), dot) >= 0)
        return QString();
    return fileName.mid(dot);
}

QString LastPathPart(const QString &text) {
    // Without a "/" lastIndexOf gives -1, so mid starts at 0 and returns the whole text.
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

QStringList BookNameParts(const QString &name) {
    QString book = TrimLow(name);
    if (book.endsWith(QLatin1Char('.')))
        book.chop(1);
    book.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Empty parts are kept: "a//b" gives three parts, the middle one empty.
    return book.split(QLatin1Char('/'));
}

QString NameTooLongReason(const QString &name, bool folder) {
    const int bytes = FolderNames::NameBytes(name);
    if (bytes <= FolderNames::kMaxNameBytes)
        return QString();
    // A long name is shown by its beginning and its end.
    const QString shown = name.size() <= 60 ? name : name.left(40) + QChar(0x2026) + name.right(15);
    // %1 the name, %2 its length, %3 the limit, %4 how much it is over.
    const QString text = folder ? NameRules::tr("имя папки «%1» слишком длинное: %2 в UTF-8 при пределе %3, "
                                                "на %4 больше (русская буква занимает 2 байта, латинская — 1)")
                                : NameRules::tr("имя файла «%1» слишком длинное: %2 в UTF-8 при пределе %3, "
                                                "на %4 больше (русская буква занимает 2 байта, латинская — 1)");
    // One arg() call with four strings fills all the places in a single pass, so a "%2" inside the
    // name itself is not taken for a place.
    return ReasonLine(text.arg(shown, BytesCount(bytes), QString::number(FolderNames::kMaxNameBytes),
                               BytesCount(bytes - FolderNames::kMaxNameBytes)));
}

QString PartsTooLongReason(const QStringList &parts) {
    for (const QString &part : parts) {
        const QString reason = NameTooLongReason(part, true);
        if (!reason.isNull())
            return reason;
    }
    return QString();
}
