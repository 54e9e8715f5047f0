// Lines with their exact bytes, and their change signals.
#include "platform/LineList.h"

// Keeps rows of text with their bytes, storing bytes only where they differ from the text's UTF-8.
// Each change is made first and signalled after, so a slot already reads the new rows.
QByteArray LineList::Bytes(int row) const {
    const Line &line = m_lines[row];
    return line.bytes.isEmpty() ? line.text.toUtf8() : line.bytes;
}

QStringList LineList::Texts() const {
    QStringList out;
    out.reserve(m_lines.size());
    for (const Line &line : m_lines)
        out << line.text;
    return out;
}

QList<QByteArray> LineList::AllBytes() const {
    QList<QByteArray> out;
    out.reserve(m_lines.size());
    for (int i = 0; i < Count(); ++i)
        out << Bytes(i);
    return out;
}

void LineList::Reset(QList<Line> lines) {
    // Brings the lines to the form Append keeps: text "a" with bytes "a" ends up with none.
    for (Line &line : lines)
        if (!line.bytes.isEmpty() && line.bytes == line.text.toUtf8())
            line.bytes.clear();
    m_lines = std::move(lines);
    Q_EMIT reset();
}

void LineList::Append(const QString &text, const QByteArray &bytes) {
    // Called without bytes, this stores none, and Bytes answers from the text.
    m_lines.append(Line{text, bytes == text.toUtf8() ? QByteArray() : bytes});
    Q_EMIT appended(Count() - 1);
}

void LineList::Remove(int row) {
    if (row < 0 || row >= Count())
        return;
    m_lines.removeAt(row);
    Q_EMIT removed(row);
}
