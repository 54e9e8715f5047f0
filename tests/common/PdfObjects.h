#pragma once
// Small PDF files written object by object, for fixtures that need a text layer, an
// outline or document information that QPdfWriter does not write.
#include <QByteArray>
#include <QList>
#include <QString>

namespace PdfObjects {

// A PDF text string in UTF-16 ("<FEFF...>"), for Cyrillic titles and information.
inline QByteArray Utf16(const QString &text) {
    QByteArray hex = "<FEFF";
    for (QChar c : text)
        hex += QByteArray::number(c.unicode() + 0x10000, 16).mid(1).toUpper();
    return hex + ">";
}

// The file of the objects, numbered from 1 in their order (object 1 the catalogue),
// with its cross-reference table; info is the number of the document-information
// object, 0 for none.
inline QByteArray File(const QList<QByteArray> &objects, int info = 0) {
    QByteArray out = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        out += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R";
    if (info > 0)
        out += " /Info " + QByteArray::number(info) + " 0 R";
    return out + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
}

}  // namespace PdfObjects
