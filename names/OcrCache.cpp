// The recognised ISBNs' cache: a small text file per document.
#include "names/OcrCache.h"

#include "platform/ProgramFolder.h"
#include "platform/TextFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
// The blocks at either end of the file that its key hashes.
constexpr qint64 kBlockBytes = 64 * 1024;
// The first line of an entry. Read refuses a file that starts otherwise, so changing this text
// makes documents be recognised again.
const QByteArray kHeader = QByteArrayLiteral("tomesifter ocr 1");

QString entryFile(const QByteArray &key) {
    return OcrCache::Folder() + QLatin1Char('/') + QString::fromLatin1(key) + QStringLiteral(".txt");
}
}  // namespace

namespace OcrCache {

QString Folder() {
    const QString forced = qEnvironmentVariable("TOMESIFTER_CACHE");
    // The last part is appended without a separator, so both branches have to end in a slash.
    return (forced.isEmpty() ? ProgramFolder::UserCacheFolder() : forced + QLatin1Char('/')) + QStringLiteral("ocr");
}

QByteArray Key(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QFileInfo info(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(info.size()) + ' ' +
                 QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n');
    hash.addData(file.read(kBlockBytes));
    if (info.size() > kBlockBytes) {
        // For a file of 200 KiB the second block starts at 136 KiB; for one of 100 KiB it starts
        // at 64 KiB, not 36, so no byte is hashed twice.
        file.seek(qMax(kBlockBytes, info.size() - kBlockBytes));
        hash.addData(file.read(kBlockBytes));
    }
    // After a failed read the hash would cover only part of the data, so no key is given; Read and
    // Write both refuse an empty one.
    if (file.error() != QFileDevice::NoError)
        return QByteArray();
    return hash.result().toHex();
}

std::optional<QVector<FoundIsbn>> Read(const QByteArray &key) {
    QList<QByteArray> lines;
    // An empty file has no first line: value then gives an empty array, which fails the header
    // test.
    if (key.isEmpty() || !QFileInfo::exists(entryFile(key)) || !TextFiles::ReadRawLines(entryFile(key), lines) ||
        lines.value(0) != kHeader)
        return std::nullopt;
    QVector<FoundIsbn> isbns;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        if (fields.size() == 3)
            isbns.push_back({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1]), QString::fromUtf8(fields[2])});
    }
    return isbns;
}

bool Write(const QByteArray &key, const QVector<FoundIsbn> &isbns) {
    if (key.isEmpty() || !QDir().mkpath(Folder()))
        return false;
    // An empty list still writes the header, so that Read returns an empty list, not nullopt, and
    // the document is not recognised again.
    QList<QByteArray> lines{kHeader};
    for (const FoundIsbn &f : isbns)
        lines << f.isbn13.toUtf8() + '\t' + f.where.toUtf8() + '\t' + f.written.toUtf8();
    return TextFiles::WriteRawLines(entryFile(key), lines);
}

}  // namespace OcrCache
