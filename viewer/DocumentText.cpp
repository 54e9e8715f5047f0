// The text readers, registered by format name where their libraries are linked.
#include "viewer/DocumentText.h"

#include "platform/ProgramFolder.h"
#include "viewer/DocumentFormats.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>
#include <dlfcn.h>
#include <map>
#include <mutex>
#include <string>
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

namespace {
// The text entry of the module tomesifter-cli-NAME.so beside the program (or in its
// module folder), loaded once; nullptr when it is not there.
ModuleOpenText moduleReader(const char *name) {
    static std::mutex mutex;
    static std::map<std::string, ModuleOpenText> loaded;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = loaded.find(name);
    if (it != loaded.end())
        return it->second;
    const QString file = ProgramFolder::FindModule(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral("tomesifter-cli-%1.so").arg(QLatin1String(name)));
    void *handle = file.isEmpty() ? nullptr : dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto open = handle ? reinterpret_cast<ModuleOpenText>(dlsym(handle, "tome_cli_open_text")) : nullptr;
    return loaded[name] = open;
}
}  // namespace

// A text reader the program does not link (PDF's poppler, whose dozen libraries would
// otherwise all load at start) is taken from the module the format table names when
// the first document of its format is read. A program that links the reader itself
// (the tests) uses it directly.
std::unique_ptr<DocumentText> OpenDocumentText(const DocumentFormat &format, const QString &path, QString *error) {
    if (RegisteredTextReader(format.name))
        return OpenRegisteredText(format.name, path, error);
    if (!format.textModule) {
        *error = QStringLiteral("%1 has no text layer").arg(QLatin1String(format.name));
        return nullptr;
    }
    const ModuleOpenText open = moduleReader(format.textModule);
    if (!open) {
        *error = QStringLiteral("no %1 text module beside the program or in its module folder")
                     .arg(QLatin1String(format.name));
        return nullptr;
    }
    return std::unique_ptr<DocumentText>(open(format.name, path, error));
}
