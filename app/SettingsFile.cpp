// The settings file's lines: values by key, whole numbers, and the error texts.
#include "app/Settings.h"

#include <climits>

namespace Settings {

// The first line whose text before its first '=' equals the key wins, ignoring case but not
// spaces; -1 means none.
int LineOf(const QStringList &lines, const QString &key) {
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq >= 0 && line.left(eq).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// A missing key and an empty value look alike here. Later '=' signs stay in the value: "a=b=c"
// gives "b=c".
QString ValueOf(const QStringList &lines, const QString &key) {
    const int i = LineOf(lines, key);
    return i < 0 ? QString() : lines[i].mid(lines[i].indexOf(QLatin1Char('=')) + 1);
}

// Both "$1F" and "0x1F" give 31; on failure value keeps what the caller put there.
bool ToInt(const QString &text, int &value) {
    const QString t = text.trimmed();
    bool ok = false;
    qlonglong v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);
    // Parsing in 64 bits lets 2147483648 be refused here instead of wrapping in the cast.
    if (!ok || v < INT_MIN || v > INT_MAX)
        return false;
    value = static_cast<int>(v);
    return true;
}

}  // namespace Settings
