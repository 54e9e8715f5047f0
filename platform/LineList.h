#pragma once
// Lines that keep the exact bytes beside the text shown, with signals for each change.
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The data of one of the window's lists (documents, restore journal, root folders):
// the list widget only shows it (ListMirror.h) and every change goes through here.
// A line stands for bytes (a path, a journal line); a line whose text says its bytes
// keeps none of its own.
class LineList : public QObject {
    Q_OBJECT
public:
    struct Line {
        QString text;
        QByteArray bytes;  // empty: the text's UTF-8
    };
    using QObject::QObject;

    int Count() const { return int(m_lines.size()); }
    QString Text(int row) const { return m_lines[row].text; }
    QByteArray Bytes(int row) const;
    QStringList Texts() const;
    QList<QByteArray> AllBytes() const;

    void Reset(QList<Line> lines);
    void Append(const QString &text, const QByteArray &bytes = QByteArray());
    void Remove(int row);
    void Clear() { Reset({}); }

Q_SIGNALS:
    // Every line may have changed.
    void reset();
    void appended(int row);
    void removed(int row);

private:
    QList<Line> m_lines;
};
