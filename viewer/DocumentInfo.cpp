// Reading a document's information and outline, and the lines the panel shows.
#include "viewer/DocumentInfo.h"

#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QLocale>

namespace {
// Puts the strings of this file's free functions under the translation context "DocumentInfo".
class InfoTexts {
    Q_DECLARE_TR_FUNCTIONS(DocumentInfo)
};

QString formatName(const QString &path, const DocumentFormat *format) {
    // With no format in the table, the image type found in the file names it; failing that, the
    // suffix does, so "a.xyz" gives "XYZ".
    if (!format) {
        const QByteArray image = QImageReader::imageFormat(path);
        return image.isEmpty() ? QFileInfo(path).suffix().toUpper() : QString::fromLatin1(image).toUpper();
    }
    const QString name = QString::fromLatin1(format->name);
    if (name == QLatin1String("djvu"))
        return QStringLiteral("DjVu");
    if (name == QLatin1String("text"))
        return InfoTexts::tr("текст");
    // Archives by their own type: "CBZ", "ZIP", "7Z".
    if (name == QLatin1String("comic") || name == QLatin1String("packed"))
        return QFileInfo(path).suffix().toUpper();
    return name.toUpper();
}
}  // namespace

namespace {
// Atomic because the information is read off the thread that may set the reader.
std::atomic<DocumentInfoReader> g_reader{nullptr};
}

void SetDocumentInfoReader(DocumentInfoReader read) { g_reader = read; }

DocumentInfo ReadDocumentInfo(const QString &path, const std::atomic<bool> &cancel) {
    // Loaded once, so the pointer tested is the one called even if another thread replaces it
    // meanwhile.
    if (const DocumentInfoReader read = g_reader.load())
        return read(path, cancel);
    DocumentInfo info;
    info.path = path;
    const QFileInfo file(path);
    // The size stays -1 here, which keeps its line out of the panel; an empty file that passes
    // shows 0.
    if (CheckReadableFile(path) != OpenFailure::None)
        return info;
    info.size = file.size();
    const DocumentFormat *format = FindDocumentFormat(path);
    info.format = formatName(path, format);
    // An image ends here, with its size and format name but no outline or text.
    if (!format || cancel)
        return info;
    if (const ReadOutlineFunction read = RegisteredOutlineReader(format->name)) {
        QString error;
        // The reason for a failure is dropped; outlineRead alone tells an unreadable outline from
        // an empty one.
        info.outlineRead = read(path, &info.outline, &error);
    }
    // Cancellation is looked at only between the steps, so a reader already running finishes
    // first.
    if (cancel || !format->textModule)
        return info;
    QString error;
    // When the text cannot be opened, the fields stay empty and the outline already read is kept.
    if (const std::unique_ptr<DocumentText> text = OpenDocumentText(*format, path, &error)) {
        info.title = text->title().simplified();
        info.author = text->author().simplified();
        info.producer = text->producer().simplified();
        info.created = text->created();
    }
    return info;
}

QStringList DocumentInfoLines(const DocumentInfo &info, int pageCount, const QList<QPair<QString, QString>> &added) {
    QStringList lines;
    // Leaves out a name without a value, so the calls below can pass empty strings freely.
    auto line = [&](const QString &name, const QString &value) {
        if (!value.isEmpty())
            lines << name + QStringLiteral(": ") + value;
    };
    line(InfoTexts::tr("Файл"), QFileInfo(info.path).fileName());
    // The no-break spaces that group the digits become plain blanks: 1234567 is shown as "1 234
    // 567".
    if (info.size >= 0)
        line(InfoTexts::tr("Размер"), InfoTexts::tr("%1 байт").arg(QLocale(QLocale::Russian).toString(info.size).replace(QChar(0xA0), QLatin1Char(' '))));
    // An unknown count, zero or less, becomes an empty value, as "0" would be printed.
    line(InfoTexts::tr("Страниц"), pageCount > 0 ? QString::number(pageCount) : QString());
    line(InfoTexts::tr("Формат"), info.format);
    line(InfoTexts::tr("Заглавие"), info.title);
    line(InfoTexts::tr("Автор"), info.author);
    line(InfoTexts::tr("Программа"), info.producer);
    // Shown in the reader's own time zone, whatever zone the document gave.
    line(InfoTexts::tr("Создан"), info.created.isValid() ? info.created.toLocalTime().toString(QStringLiteral("yyyy-MM-dd hh:mm"))
                                                         : QString());
    // Each added text gets a blank line and its heading, then one list item per line of text:
    // "a\nb" adds four items.
    for (const auto &[heading, text] : added)
        if (!text.isEmpty())
            lines << QString() << heading + QLatin1Char(':') << text.split(QLatin1Char('\n'));
    return lines;
}
