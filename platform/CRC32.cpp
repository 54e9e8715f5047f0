#include "platform/CRC32.h"

#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {
// Eight tables so that eight bytes are folded per step (slicing-by-8); table 0 is the
// standard byte table 0x00000000, 0x77073096, 0xEE0E612C, ...
struct Tables {
    std::array<std::array<uint32_t, 256>, 8> t{};
    Tables() {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][i] = c;
        }
        for (uint32_t i = 0; i < 256; ++i)
            for (size_t s = 1; s < 8; ++s)
                t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFF];
    }
};
const Tables kTables;
}  // namespace

void Crc32Update(const void *data, int64_t count, uint32_t &crc) {
    const auto &t = kTables.t;
    auto *p = static_cast<const unsigned char *>(data);
    uint32_t c = crc;
    while (count > 0 && (reinterpret_cast<uintptr_t>(p) & 7) != 0) {
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
        --count;
    }
    while (count >= 8) {
        uint32_t lo, hi;
        std::memcpy(&lo, p, 4);
        std::memcpy(&hi, p + 4, 4);
        lo ^= c;
        c = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
            t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        p += 8;
        count -= 8;
    }
    while (count-- > 0)
        c = t[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    crc = c;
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
    crc ^= 0xFFFFFFFFu;
    return true;
}
