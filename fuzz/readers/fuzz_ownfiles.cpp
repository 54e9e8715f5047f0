// The program's own files, ops.txt and baza.Dir: each line read in its own encoding,
// written back without damage, and the settings' values and numbers taken from it.
#include "app/Settings.h"
#include "fuzz/readers/FuzzBytes.h"
#include "platform/TextFiles.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    FuzzBytes in(data, size);
    const QByteArray file = in.rest();
    bool lastOpen = false;
    const QList<QByteArray> raw = TextFiles::SplitRawLines(file, &lastOpen);
    if (lastOpen != (!file.isEmpty() && !file.endsWith('\r') && !file.endsWith('\n')))
        std::abort();
    QStringList texts;
    QByteArray writtenBack;
    for (const QByteArray &line : raw) {
        const TextFiles::OwnLine own = TextFiles::ReadOwnLine(line);
        // What is written back reads as the same text, and a line whose text does not
        // say it is written back as it was.
        if (TextFiles::ReadOwnLine(own.bytes).text != own.text)
            std::abort();
        if (own.bytes != own.text.toUtf8() && own.bytes != line)
            std::abort();
        texts << own.text;
        writtenBack += own.bytes + "\r\n";
    }
    // The file written back splits into as many lines again.
    if (TextFiles::SplitRawLines(writtenBack).size() != raw.size())
        std::abort();

    for (const char *key : {"EditDir.Text", "SpinEditPorog.Value", "LastViewFile", "x"}) {
        const int at = Settings::LineOf(texts, QLatin1String(key));
        const QString value = Settings::ValueOf(texts, QLatin1String(key));
        if (at < 0 ? !value.isNull() : !texts[at].endsWith(value))
            std::abort();
        int n = 0;
        if (Settings::ToInt(value, n) && Settings::ToInt(QString::number(n), n) == false)
            std::abort();
    }
    return 0;
}
