#pragma once
// Paths as the file system has them (bytes) and as the program shows them (text).
#include <QByteArray>
#include <QString>

namespace NativeNames {

// Whether the bytes are valid UTF-8 that comes back as the same bytes.
bool IsPlain(const QByteArray &bytes);

// The text a path or name is shown as: each part between "/" that is valid UTF-8 as
// UTF-8, any other part as Windows-1251 (names written by older systems).
QString Display(const QByteArray &bytes);

// The bytes for a name the user sees as text: the end of original that is shown as
// that text (a name cut at its separator keeps its own bytes), else the text's UTF-8.
QByteArray BytesFor(const QString &text, const QByteArray &original);

// A path in text that opens the file at the bytes: the path itself when its bytes
// are plain, else a link to it in a private folder of the program, named as the
// document is shown, with links for its side files beside it. The links stay until
// the program ends.
QString TextPath(const QByteArray &bytes);

}  // namespace NativeNames
