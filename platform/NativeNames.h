#pragma once
// Paths as the file system has them (bytes) and as the program shows them (text).
#include <QByteArray>
#include <QString>

namespace NativeNames {

// Whether the bytes are valid UTF-8 that comes back as the same bytes.
bool IsPlain(const QByteArray &bytes);

// A path held as text without losing a byte. The toolkit's own file names cannot do
// that: QFile::decodeName turns every byte that is not UTF-8 into U+FFFD, so
// QFile::encodeName gives other bytes back, and QDir leaves such entries out. Here
// valid UTF-8 is its text, as the toolkit has it, and any other byte b is the lone
// surrogate U+DC00 + b (which no UTF-8 decodes to), so PathBytes(PathText(b)) == b for
// all bytes. A folder path that may not be UTF-8 is held so as text, and reaches the
// file system through PathBytes, never through QFile::encodeName; it is shown as
// Shown gives it.
QString PathText(const QByteArray &bytes);
QByteArray PathBytes(const QString &path);
// The path text as the user sees it (Display of its bytes); plain text unchanged.
QString Shown(const QString &path);
// Whether the path names an existing folder (following links).
bool IsFolder(const QByteArray &bytes);
inline bool IsFolder(const QString &path) { return IsFolder(PathBytes(path)); }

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
// The bytes of the file a text path stands for: for a link TextPath made, the path it
// points at (also once that file has gone); for any other path text, PathBytes.
QByteArray TargetBytes(const QString &path);

}  // namespace NativeNames
