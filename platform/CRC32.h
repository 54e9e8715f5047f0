#pragma once
// CRC-32 of memory and of whole files.
#include <QString>

#include <cstdint>

// CRC-32 of ISO-HDLC (the one of zlib and IEEE 802.3): reflected polynomial
// 0xEDB88320, initial value 0xFFFFFFFF, result XORed with 0xFFFFFFFF; zlib computes it.

// Folds count bytes into the running value crc (started at 0xFFFFFFFF, not yet XORed).
void Crc32Update(const void *data, int64_t count, uint32_t &crc);

// The CRC-32 of a whole file, read in blocks so that memory stays bounded. Returns
// false when the file cannot be opened (openError says why); readError is set when
// reading failed part way, and crc then means nothing.
bool Crc32OfFile(const QString &fileName, uint32_t &crc, bool &readError,
                 QString *openError = nullptr);
