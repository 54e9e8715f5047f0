// The bookmarks file's update: the lines already there kept byte for byte, the new
// document's line added at the end as one line.
#include "fuzz/readers/FuzzBytes.h"
#include "newbook/Bookmarks.h"
#include "platform/TextFiles.h"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    uint32_t crc = 0;
    int64_t bytes = 0;
    for (int i = 0; i < 4; ++i)
        crc = (crc << 8) | in.byte();
    for (int i = 0; i < 8; ++i)
        bytes = int64_t((uint64_t(bytes) << 8) | in.byte());
    if (bytes < 0)
        bytes = -(bytes + 1);
    const QString title = QString::fromUtf8(in.part());
    const QByteArray existing = in.rest();

    const QByteArray line = BookmarkLine(crc, bytes, title);
    const QByteArray updated = BookmarksWithLine(existing, line);
    const QList<QByteArray> before = TextFiles::SplitRawLines(existing);
    const QList<QByteArray> after = TextFiles::SplitRawLines(updated);
    // Every earlier line as it was, and the new one as one more line.
    if (after.size() != before.size() + 1 || after.mid(0, before.size()) != before || after.last() != line)
        std::abort();
    if (!updated.endsWith("\r\n"))
        std::abort();
    // The line starts with the CRC and the size, each followed by ";".
    const QList<QByteArray> parts = line.split(';');
    bool ok = false;
    if (parts.size() < 3 || parts[0].size() != 11 || parts[0].toULongLong(&ok) != crc || !ok ||
        parts[1].toLongLong(&ok) != bytes || !ok)
        std::abort();
    return 0;
}
