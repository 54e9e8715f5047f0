#pragma once
// Turns a fuzzer's bytes into the two texts the text fuzz targets compare.
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>

// Two strings from the fuzzer's bytes: the first byte chooses UTF-8 or raw UTF-16 (which
// reaches lone surrogates and NULs), and U+0001 separates the two strings.
inline std::pair<QString, QString> TwoStrings(const uint8_t *data, size_t size) {
    if (size == 0)
        return {};
    QString all;
    if (data[0] & 1)
        all = QString(reinterpret_cast<const QChar *>(data + 1), qsizetype((size - 1) / 2));
    else
        all = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = all.indexOf(QChar(1));
    if (cut < 0)
        return {all, QString()};
    return {all.left(cut), all.mid(cut + 1)};
}
