#pragma once
// The search-expression matcher (ReplaceAll, FindWildcard, MatchSearchExpression).
#include <QList>
#include <QString>
#include <QStringList>

// Strings are Unicode; the special characters of these rules (blanks up to code 32,
// "+", "-", "~", "/", "_", "?") are the ASCII ones. Any other character, also one that
// Windows-1251 cannot hold, is an ordinary character that matches only itself.

// Every occurrence of search in source replaced by replacement (left to right,
// no overlaps, the inserted text never searched again). An empty search finds nothing.
QString ReplaceAll(const QString &source, const QString &search, const QString &replacement);

// Position (from 1, in UTF-16 units) of the first place where pattern matches in text,
// "?" matching any one character; 0 when there is none. An empty pattern or text gives 0.
int FindWildcard(const QString &pattern, const QString &text);

// Whether text satisfies the search expression. Both are upper-cased by the caller
// (QString::toUpper()); only the expression is normalised.
bool MatchSearchExpression(const QString &expression, const QString &text);

// The expression normalised once, for matching many texts with the same result as
// MatchSearchExpression gives for each. Cheap to call from several threads at once.
class PreparedSearchExpression {
public:
    explicit PreparedSearchExpression(const QString &expression);
    ~PreparedSearchExpression();
    PreparedSearchExpression(PreparedSearchExpression &&) noexcept;
    PreparedSearchExpression &operator=(PreparedSearchExpression &&) noexcept;
    bool Matches(const QString &text) const;
    bool Matches(QStringView text) const;
    // What a text must hold for Matches to accept it, so that a caller can skip texts
    // cheaply: a text is accepted only if every piece of at least one group occurs in
    // it. A piece is a run of the expression without "?"; excluded fragments are left
    // out. No group: no text is accepted; an empty group: any text may be.
    QList<QStringList> RequiredPieces() const;

private:
    struct Impl;
    Impl *d;
};
