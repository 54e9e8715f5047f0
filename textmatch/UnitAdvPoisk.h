#pragma once
#include <QString>

// Every occurrence of search in source replaced by replacement (left to right,
// no overlaps, the inserted text never searched again). An empty search finds nothing.
QString ReplaceAll(const QString &source, const QString &search, const QString &replacement);

// Position (from 1) of the first place where pattern matches in text, "?" matching any
// one character; 0 when there is none.
int FindWildcard(const QString &pattern, const QString &text);

// Whether text satisfies the search expression. Both are upper-cased by the caller.
bool MatchSearchExpression(const QString &expression, const QString &text);

// The expression normalised once, for matching many texts with the same result as
// MatchSearchExpression gives for each.
class PreparedSearchExpression {
public:
    explicit PreparedSearchExpression(const QString &expression);
    ~PreparedSearchExpression();
    PreparedSearchExpression(PreparedSearchExpression &&) noexcept;
    PreparedSearchExpression &operator=(PreparedSearchExpression &&) noexcept;
    bool Matches(const QString &text) const;

private:
    struct Impl;
    Impl *d;
};
