// The outline readers, registered by format name where their libraries are linked.
#include "viewer/DocumentOutline.h"

#include <cstring>
#include <vector>

namespace {
struct Entry {
    const char *format;
    ReadOutlineFunction read;
};
std::vector<Entry> &readers() {
    static std::vector<Entry> table;
    return table;
}
}  // namespace

OutlineReaderRegistrar::OutlineReaderRegistrar(const char *format, ReadOutlineFunction read) {
    readers().push_back({format, read});
}

ReadOutlineFunction RegisteredOutlineReader(const char *format) {
    for (const Entry &e : readers())
        if (std::strcmp(e.format, format) == 0)
            return e.read;
    return nullptr;
}
