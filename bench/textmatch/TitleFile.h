#pragma once
// The generated title list of the text benchmarks and the bare fuzzy pass over it.
#include "textmatch/FuzzyMatcher.h"

#include <QFile>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

// The generated title list, one title per line.
inline QStringList LoadTitles(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    QStringList titles = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return titles;
}

// The titles upper-cased once, as a caller keeps them for many searches.
inline QStringList UpperCased(const QStringList &titles) {
    QStringList up;
    up.reserve(titles.size());
    for (const QString &t : titles)
        up << t.toUpper();
    return up;
}

// The bare fuzzy pass: every title scored once against the (upper-cased) name, and the
// titles a search would list (likeness above 0.1) counted.
inline int BareFuzzyPass(const FuzzyTitles &titles, const QString &upperName) {
    const FuzzyMatcher matcher(4, upperName);
    const QVector<double> scores = matcher.Score(titles);
    int listed = 0;
    for (double x : scores)
        listed += x > 0.1;
    return listed;
}
