// CRC-32 of memory and of whole files, through zlib.
#include "platform/CRC32.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <zlib.h>

// Computes CRC-32 over memory piece by piece, or over a whole file. Crc32OfFile sets the starting
// value, passes each block through Crc32Update and applies the final XOR itself; whoever calls
// Crc32Update directly has to do both.
void Crc32Update(const void *data, int64_t count, uint32_t &crc) {
    // zlib takes and gives the finished value (XORed); the running value is not.
    if (count > 0)
        crc = ~uint32_t(::crc32_z(~crc, static_cast<const Bytef *>(data), z_size_t(count)));
}

bool Crc32OfFile(const QString &fileName, uint32_t &crc, bool &readError, QString *openError) {
    readError = false;
    crc = 0xFFFFFFFFu;
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (openError)
            *openError = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    constexpr size_t kBlock = 1 << 20;
    std::unique_ptr<unsigned char[]> block(new unsigned char[kBlock]);
    for (;;) {
        const ssize_t got = ::read(fd, block.get(), kBlock);
        if (got < 0) {
            // A signal arrived before any data was read; the same read is simply repeated.
            if (errno == EINTR)
                continue;
            readError = true;
            break;
        }
        if (got == 0)
            break;
        Crc32Update(block.get(), got, crc);
    }
    ::close(fd);
    // An empty file ends with 0, as the starting value cancels out.
    crc ^= 0xFFFFFFFFu;
    // Also true after a failed read, so callers must check readError as well.
    return true;
}
