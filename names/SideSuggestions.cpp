// The name suggestions of a document's side files, source by source.
#include "names/SideSuggestions.h"

#include "platform/SideFileNames.h"
#include "platform/TextFiles.h"

#include <QFileInfo>

namespace {
// How a side file gives its suggestions: false, and the reason, when it cannot be read.
using Reader = bool (*)(const QString &file, QStringList &names, QString *error);

struct Source {
    const char *suffix;
    Reader read;
};

// The side files that suggest names, in the order their suggestions are offered.
const Source kSources[] = {
    {SideFileNames::kNameBook, &TextFiles::ReadLines},
};
}  // namespace

SideSuggestions ReadSideSuggestions(const QString &documentFullPath) {
    SideSuggestions out;
    for (const Source &source : kSources) {
        const QString file = documentFullPath + QLatin1String(source.suffix);
        if (!QFileInfo::exists(file))
            continue;
        out.anyFile = true;
        QStringList names;
        QString error;
        if (!source.read(file, names, &error))
            out.unreadable.append({file, error});
        out.names += names;
    }
    return out;
}
