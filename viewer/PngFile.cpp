#include "viewer/PngFile.h"

#include "newbook/CRC32.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace {
void putChunk(QByteArray &out, const char type[4], const char *data, qsizetype size) {
    char head[8];
    qToBigEndian<quint32>(quint32(size), head);
    std::memcpy(head + 4, type, 4);
    out.append(head, 8);
    out.append(data, size);
    uint32_t crc = 0xFFFFFFFFu;
    Crc32Update(type, 4, crc);
    Crc32Update(data, size, crc);
    char tail[4];
    qToBigEndian<quint32>(crc ^ 0xFFFFFFFFu, tail);
    out.append(tail, 4);
}

bool withoutColour(const unsigned char *rows, int width, int height, qsizetype stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char *p = rows + y * stride;
        for (int x = 0; x < width; ++x, p += 3)
            if (p[0] != p[1] || p[1] != p[2])
                return false;
    }
    return true;
}
}  // namespace

bool WritePng(const QString &path, const unsigned char *rows, int width, int height,
              qsizetype stride, int channels, QString *error) {
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3)) {
        *error = QStringLiteral("no picture to write");
        return false;
    }
    const bool grey = channels == 1 || withoutColour(rows, width, height, stride);
    const qsizetype rowBytes = qsizetype(width) * (grey ? 1 : 3);
    // Each row behind its filter byte (0: none, the fastest to write).
    QByteArray raw(height * (rowBytes + 1), Qt::Uninitialized);
    char *to = raw.data();
    for (int y = 0; y < height; ++y) {
        const unsigned char *from = rows + y * stride;
        *to++ = 0;
        if (grey && channels == 3) {
            for (int x = 0; x < width; ++x)
                to[x] = char(from[3 * x]);
        } else {
            std::memcpy(to, from, size_t(rowBytes));
        }
        to += rowBytes;
    }
    // The fastest deflate that still packs a page well: runs of one byte (the paper
    // and the letters' strokes) at the lightest level.
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        *error = QStringLiteral("cannot start the compressor");
        return false;
    }
    QByteArray packed(qsizetype(deflateBound(&z, uLong(raw.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef *>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = reinterpret_cast<Bytef *>(packed.data());
    z.avail_out = uInt(packed.size());
    const int done = deflate(&z, Z_FINISH);
    packed.truncate(qsizetype(z.total_out));
    deflateEnd(&z);
    raw = QByteArray();
    if (done != Z_STREAM_END) {
        *error = QStringLiteral("cannot compress the picture");
        return false;
    }

    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    png.reserve(packed.size() + 64);
    char ihdr[13];
    qToBigEndian<quint32>(quint32(width), ihdr);
    qToBigEndian<quint32>(quint32(height), ihdr + 4);
    ihdr[8] = 8;                // bits per sample
    ihdr[9] = grey ? 0 : 2;     // grey or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
    putChunk(png, "IHDR", ihdr, 13);
    putChunk(png, "IDAT", packed.constData(), packed.size());
    putChunk(png, "IEND", nullptr, 0);

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return false;
    }
    if (f.write(png) != png.size() || !f.flush()) {
        *error = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    return true;
}
