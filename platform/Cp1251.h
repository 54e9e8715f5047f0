#pragma once
// The Windows-1251 code page.
#include <QByteArray>
#include <QChar>
#include <QString>

// The single-byte Windows-1251 code page: rules of the program that are written in
// its codes apply to the Unicode characters those codes stand for.
namespace Cp1251 {
// True when the character has a Windows-1251 code (every ASCII character included).
bool Holds(QChar c);
// The Windows-1251 byte of a character, or '?' for one the code page cannot hold.
char Encode(QChar c);
QChar Decode(unsigned char b);
QByteArray EncodeText(const QString &text);
QString DecodeText(const QByteArray &bytes);
}
