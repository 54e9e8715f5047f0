// Prints the CRC-32 of a file as Crc32OfFile computes it (unsigned decimal, as zlib.crc32).
#include "platform/CRC32.h"

#include <cstdio>

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: newbook_crc_file FILE\n");
        return 2;
    }
    uint32_t crc = 0;
    bool readError = false;
    QString why;
    if (!Crc32OfFile(QString::fromLocal8Bit(argv[1]), crc, readError, &why) || readError) {
        std::fprintf(stderr, "cannot read %s %s\n", argv[1], qPrintable(why));
        return 1;
    }
    std::printf("%u\n", crc);
    return 0;
}
