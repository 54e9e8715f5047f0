#pragma once
// Cutting a fuzzer's input into parts: bytes up to a NUL, and the rest.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

struct FuzzBytes {
    const char *at;
    qsizetype left;
    FuzzBytes(const uint8_t *data, size_t size) : at(reinterpret_cast<const char *>(data)), left(qsizetype(size)) {}
    // The bytes up to the next NUL (which is passed over), or all that is left.
    QByteArray part() {
        qsizetype n = 0;
        while (n < left && at[n] != '\0')
            ++n;
        const QByteArray out(at, n);
        const qsizetype used = n < left ? n + 1 : n;
        at += used;
        left -= used;
        return out;
    }
    QByteArray rest() {
        const QByteArray out(at, left);
        at += left;
        left = 0;
        return out;
    }
    unsigned char byte() {
        if (left == 0)
            return 0;
        --left;
        return static_cast<unsigned char>(*at++);
    }
};
