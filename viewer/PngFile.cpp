// Writes a page picture to a PNG file, packed in stretches on both cores.
//
// Kept beside the libraries for its speed on pages: a DjVu book's page at 2480 px in
// grey is written in 27 ms (409 KB), by libpng with the same settings (no filter,
// deflate level 1 with runs) in 39 ms (410 KB), by Qt's image writer in 162 ms
// (357 KB; bench/copies). Qt's writer would also load the GUI library, which the
// command line's DjVu module does without.
#include "viewer/PngFile.h"

#include "platform/CRC32.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <cstring>
#include <limits>
#include <thread>
#include <vector>
#include <zlib.h>

namespace {
// Details for the command line, in English; context "PngFile".
class PngTexts {
    Q_DECLARE_TR_FUNCTIONS(PngFile)
};

// A stretch of the picture's rows, as the file holds them before packing, deflated on
// its own: the fastest deflate that still packs a page well, runs of one byte (the paper,
// the letters' strokes) at the lightest level. A stretch that is not the last ends on a
// byte boundary, so that the next one can follow it in the same stream.
struct Stretch {
    const char *raw = nullptr;
    qsizetype size = 0;
    bool last = true;
    QByteArray packed;
    uLong adler = 1;
    bool ok = false;

    void pack() {
        adler = adler32_z(1, reinterpret_cast<const Bytef *>(raw), z_size_t(size));
        z_stream z{};
        if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK)
            return;
        packed = QByteArray(qsizetype(deflateBound(&z, uLong(size))) + 16, Qt::Uninitialized);
        z.next_out = reinterpret_cast<Bytef *>(packed.data());
        z.avail_out = uInt(qMin<qsizetype>(packed.size(), std::numeric_limits<uInt>::max()));
        const char *in = raw;
        qsizetype left = size;
        int r = Z_OK;
        do {  // fed in pieces: a picture may hold more bytes than one call takes
            const uInt piece = uInt(qMin<qsizetype>(left, qsizetype(1) << 30));
            z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in));
            z.avail_in = piece;
            in += piece;
            left -= piece;
            r = deflate(&z, left > 0 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH);
            if (r == Z_STREAM_ERROR || z.avail_in != 0)
                break;
        } while (left > 0);
        ok = left == 0 && z.avail_in == 0 && (last ? r == Z_STREAM_END : r == Z_OK);
        packed.truncate(qsizetype(z.total_out));
        deflateEnd(&z);
    }
};

// A chunk written piece by piece, its CRC taken on the way.
class ChunkWriter {
public:
    ChunkWriter(QFile &file, const char type[4], qsizetype size) : m_file(file) {
        char head[8];
        qToBigEndian<quint32>(quint32(size), head);
        std::memcpy(head + 4, type, 4);
        m_ok = m_file.write(head, 8) == 8;
        Crc32Update(type, 4, m_crc);
    }
    void add(const char *data, qsizetype size) {
        Crc32Update(data, size, m_crc);
        m_ok = m_ok && m_file.write(data, size) == size;
    }
    bool end() {
        char tail[4];
        qToBigEndian<quint32>(m_crc ^ 0xFFFFFFFFu, tail);
        return m_ok && m_file.write(tail, 4) == 4;
    }

private:
    QFile &m_file;
    uint32_t m_crc = 0xFFFFFFFFu;
    bool m_ok = true;
};

bool withoutColour(const unsigned char *rows, int width, int height, qsizetype stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char *p = rows + y * stride;
        for (int x = 0; x < width; ++x, p += 3)
            if (p[0] != p[1] || p[1] != p[2])
                return false;
    }
    return true;
}

// raw: the rows as the file holds them, each a filter byte and its pixels.
bool writeFiltered(const QString &path, const char *raw, int width, int height, bool grey,
                   QString *error) {
    const qsizetype rawRow = qsizetype(width) * (grey ? 1 : 3) + 1;
    // A large picture is packed in two halves at once, on both cores.
    const bool halves = height >= 2 && height * rawRow >= (qsizetype(1) << 18);
    const int split = halves ? height / 2 : height;
    Stretch top, bottom;
    top.raw = raw;
    top.size = split * rawRow;
    top.last = !halves;
    bottom.raw = raw + top.size;
    bottom.size = (height - split) * rawRow;
    if (halves) {
        std::thread other([&bottom] { bottom.pack(); });
        top.pack();
        other.join();
    } else {
        top.pack();
    }
    if (!top.ok || (halves && !bottom.ok)) {
        *error = PngTexts::tr("cannot compress the picture");
        return false;
    }
    // The zlib stream: its header (deflate, 32 KB window, fastest), the stretches, and
    // the Adler-32 of all the rows.
    const uLong adler = halves ? adler32_combine(top.adler, bottom.adler, z_off_t(bottom.size)) : top.adler;
    char trailer[4];
    qToBigEndian<quint32>(quint32(adler), trailer);

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        *error = f.errorString();
        return false;
    }
    bool ok = f.write("\x89PNG\r\n\x1a\n", 8) == 8;
    char ihdr[13];
    qToBigEndian<quint32>(quint32(width), ihdr);
    qToBigEndian<quint32>(quint32(height), ihdr + 4);
    ihdr[8] = 8;                // bits per sample
    ihdr[9] = grey ? 0 : 2;     // grey or RGB
    ihdr[10] = ihdr[11] = ihdr[12] = 0;  // deflate, adaptive filters, no interlace
    ChunkWriter head(f, "IHDR", 13);
    head.add(ihdr, 13);
    ok = head.end() && ok;
    ChunkWriter data(f, "IDAT", 2 + top.packed.size() + bottom.packed.size() + 4);
    data.add("\x78\x01", 2);
    data.add(top.packed.constData(), top.packed.size());
    data.add(bottom.packed.constData(), bottom.packed.size());
    data.add(trailer, 4);
    ok = data.end() && ok;
    ChunkWriter tail(f, "IEND", 0);
    ok = tail.end() && ok && f.flush();
    if (!ok) {
        *error = f.errorString();
        f.close();
        f.remove();
        return false;
    }
    f.close();
    return true;
}

bool badPicture(int width, int height, int channels, QString *error) {
    if (width > 0 && height > 0 && (channels == 1 || channels == 3))
        return false;
    *error = PngTexts::tr("no picture to write");
    return true;
}
}  // namespace

bool WritePng(const QString &path, const unsigned char *rows, int width, int height,
              qsizetype stride, int channels, QString *error) {
    if (badPicture(width, height, channels, error))
        return false;
    const qsizetype rowBytes = qsizetype(width) * channels;
    QByteArray raw((rowBytes + 1) * height, Qt::Uninitialized);
    for (int y = 0; y < height; ++y)
        std::memcpy(raw.data() + y * (rowBytes + 1) + 1, rows + y * stride, size_t(rowBytes));
    return WritePngRows(path, reinterpret_cast<unsigned char *>(raw.data()), width, height, channels, error);
}

bool WritePngRows(const QString &path, unsigned char *raw, int width, int height, int channels,
                  QString *error) {
    if (badPicture(width, height, channels, error))
        return false;
    const qsizetype rawRow = qsizetype(width) * channels + 1;
    bool grey = channels == 1;
    if (!grey && withoutColour(raw + 1, width, height, rawRow)) {
        // Grey rows are shorter than the RGB rows they come from: packed in place, front
        // to back, a row never overwrites one not yet read (filter bytes set below).
        for (int y = 0; y < height; ++y) {
            const unsigned char *from = raw + y * rawRow;
            unsigned char *to = raw + y * (qsizetype(width) + 1);
            for (int x = 0; x < width; ++x)
                to[1 + x] = from[1 + 3 * x];
        }
        grey = true;
    }
    for (int y = 0; y < height; ++y)
        raw[y * (qsizetype(width) * (grey ? 1 : 3) + 1)] = 0;
    return writeFiltered(path, reinterpret_cast<const char *>(raw), width, height, grey, error);
}
