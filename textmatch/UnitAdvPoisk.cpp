#include "textmatch/UnitAdvPoisk.h"

// Placeholder bodies; the matcher replaces them.
QString ReplaceAll(const QString &source, const QString &, const QString &) { return source; }
int FindWildcard(const QString &, const QString &) { return 0; }
bool MatchSearchExpression(const QString &, const QString &) { return true; }

struct PreparedSearchExpression::Impl {
    QString expression;
};
PreparedSearchExpression::PreparedSearchExpression(const QString &expression) : d(new Impl{expression}) {}
PreparedSearchExpression::~PreparedSearchExpression() { delete d; }
PreparedSearchExpression::PreparedSearchExpression(PreparedSearchExpression &&o) noexcept : d(o.d) { o.d = nullptr; }
PreparedSearchExpression &PreparedSearchExpression::operator=(PreparedSearchExpression &&o) noexcept {
    std::swap(d, o.d);
    return *this;
}
bool PreparedSearchExpression::Matches(const QString &text) const {
    return MatchSearchExpression(d->expression, text);
}
