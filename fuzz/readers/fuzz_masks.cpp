// The scan's masks: the extensions text split into masks, and each mask matched
// against a file name, compared with a plain matcher that tries every way.
#include "browse/UnitFindFiles.h"
#include "fuzz/readers/FuzzBytes.h"
#include "platform/NativeNames.h"

#include <QFile>

#include <cstdlib>

namespace {
// "*" any run, "?" any one character, on case-folded code points: every way tried.
bool plainMatch(const QList<uint> &p, qsizetype pi, const QList<uint> &s, qsizetype si, int &budget) {
    if (--budget < 0)
        return false;
    if (pi == p.size())
        return si == s.size();
    if (p[pi] == '*')
        return plainMatch(p, pi + 1, s, si, budget) || (si < s.size() && plainMatch(p, pi, s, si + 1, budget));
    if (si < s.size() && (p[pi] == '?' || p[pi] == s[si]))
        return plainMatch(p, pi + 1, s, si + 1, budget);
    return false;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    const QString masks = QString::fromUtf8(in.part());
    QByteArray name = in.rest();
    name.truncate(name.indexOf('\0') < 0 ? name.size() : name.indexOf('\0'));
    const QStringList entries = SplitExtensionList(masks);
    qsizetype semicolons = masks.trimmed().count(QLatin1Char(';'));
    if (!masks.trimmed().isEmpty() && masks.trimmed().endsWith(QLatin1Char(';')))
        --semicolons;
    if (entries.size() != (masks.trimmed().isEmpty() ? 0 : semicolons + 1))
        std::abort();
    const QList<uint> folded = NativeNames::Display(name).toCaseFolded().toUcs4();
    for (const QString &entry : entries) {
        const QString mask = entry.trimmed();
        if (mask.isEmpty())
            continue;
        const bool matches = MaskMatches(mask, name);
        int budget = 200000;
        const bool expected = plainMatch(mask.toCaseFolded().toUcs4(), 0, folded, 0, budget);
        if (budget >= 0 && matches != expected)
            std::abort();
    }
    return 0;
}
