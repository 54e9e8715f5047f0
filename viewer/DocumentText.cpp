// The text readers, registered by format name where their libraries are linked.
#include "viewer/DocumentText.h"

#include <cstring>
#include <vector>

namespace {
struct Entry {
    const char *format;
    OpenTextFunction open;
};
std::vector<Entry> &readers() {
    static std::vector<Entry> table;
    return table;
}
}  // namespace

TextReaderRegistrar::TextReaderRegistrar(const char *format, OpenTextFunction open) {
    readers().push_back({format, open});
}

OpenTextFunction RegisteredTextReader(const char *format) {
    for (const Entry &e : readers())
        if (std::strcmp(e.format, format) == 0)
            return e.open;
    return nullptr;
}

std::unique_ptr<DocumentText> OpenRegisteredText(const char *format, const QString &path, QString *error) {
    if (const OpenTextFunction open = RegisteredTextReader(format))
        return open(path, error);
    // Only a build that left a reader out gets here.
    *error = QStringLiteral("no reader of %1 text is linked in").arg(QLatin1String(format));
    return nullptr;
}
