#pragma once
// ISBNs as books print them: finding them in a text, their check digits, the 10- and
// 13-digit forms, and looking a found one up in the ISBN database.
#include <QString>
#include <QVector>

#include <utility>

class IsbnDatabase;

// Ten characters, digits with an X (upper case) allowed last: the weighted sum modulo 11.
bool IsbnCheck10(const QString &isbn10);
// Thirteen digits: weights 1 and 3, modulo 10.
bool IsbnCheck13(const QString &isbn13);
// "978" and the first nine characters with the check digit computed again.
QString Isbn10To13(const QString &isbn10);
// The ten-character form of a 978 number (check digit computed again, X for ten); an
// empty text for any other number.
QString Isbn13To10(const QString &isbn13);

struct IsbnInText {
    QString isbn13;   // the ISBN-13, digits only
    QString written;  // as printed: the line breaks and blanks beside a hyphen left out
};

// The ISBNs in a text, in the order they stand. A number is written as 10 or 13 digits,
// single hyphens or blanks allowed between them (also a hyphen that ends a line, and a
// hyphen with one blank before or after it, as text layers split a number); the
// tenth character of a 10-digit number may be X, x or the Cyrillic Х, х. A 10-digit
// number counts only after the word ISBN (any case; "-10", "-13", ":" and blanks may
// follow the word); a 13-digit one after that word or when it begins with 978 or 979.
// Every number must pass its check digit. wordImplied: every number counts as if the
// word stood before it (a text that holds nothing but ISBNs).
QVector<IsbnInText> FindIsbnsInText(const QString &text, bool wordImplied = false);

struct FoundIsbn {
    QString isbn13;
    QString where;  // "side", "name" or the page number from 1
    QString written;
};

// The ISBNs found in one document, each kept once (by its ISBN-13) in the order first found.
class FoundIsbns {
public:
    FoundIsbns() = default;
    explicit FoundIsbns(QVector<FoundIsbn> list) : m_list(std::move(list)) {}
    // The number of ISBNs the text holds, those known before among them.
    int Add(const QString &text, const QString &where, bool wordImplied = false);
    // Adds one found elsewhere, unless its ISBN is known.
    void Add(const FoundIsbn &isbn);
    const QVector<FoundIsbn> &List() const { return m_list; }

private:
    QVector<FoundIsbn> m_list;
};

// The record of an ISBN-13 in the database: by its 13-digit form, then, for a 978
// number, by its 10-digit form; -1 when the database has neither.
qsizetype LookupFoundIsbn(const IsbnDatabase &db, const QString &isbn13);
