// The text readers, registered by format name where their libraries are linked, or
// loaded from the format's text module.
#include "viewer/DocumentText.h"

#include "platform/ProgramFolder.h"
#include "viewer/DocumentFormats.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimeZone>

#include <atomic>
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

QDateTime MetadataDate(const QString &text) {
    const QString s = text.trimmed();
    if (!s.startsWith(QLatin1String("D:")))
        return QDateTime::fromString(s, Qt::ISODate);
    // D:YYYYMMDDHHmmSS, then Z or +HH'mm' (or -HH'mm'); local time when no zone is given.
    const QString digits = s.mid(2, 14);
    int part[6] = {0, 1, 1, 0, 0, 0};
    const int widths[6] = {4, 2, 2, 2, 2, 2};
    int at = 0;
    for (int i = 0; i < 6 && at + widths[i] <= digits.size(); at += widths[i], ++i) {
        bool ok = false;
        part[i] = digits.mid(at, widths[i]).toInt(&ok);
        if (!ok)
            return QDateTime();
    }
    if (at < 4)
        return QDateTime();
    QDateTime when(QDate(part[0], part[1], part[2]), QTime(part[3], part[4], part[5]));
    const QString zone = s.mid(2 + at);
    if (zone.startsWith(QLatin1Char('Z'))) {
        when.setTimeZone(QTimeZone::utc());
    } else if (zone.startsWith(QLatin1Char('+')) || zone.startsWith(QLatin1Char('-'))) {
        const int hours = zone.mid(1, 2).toInt(), minutes = zone.mid(4, 2).toInt();
        const int offset = (hours * 60 + minutes) * 60 * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
        when.setTimeZone(QTimeZone(offset));
    }
    return when.isValid() ? when : QDateTime();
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
namespace {
std::atomic<DocumentTextOpener> g_opener{nullptr};
}

void SetDocumentTextOpener(DocumentTextOpener open) { g_opener = open; }

std::unique_ptr<DocumentText> OpenDocumentText(const DocumentFormat &format, const QString &path, QString *error) {
    if (const DocumentTextOpener open = g_opener.load())
        return open(format, path, error);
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
