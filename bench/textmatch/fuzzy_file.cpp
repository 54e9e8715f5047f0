// textmatch_fuzzy_file TITLES NAME [THRESHOLD]: the fuzzy title search as one process
// (read the list, upper-case, prepare, score), printing "score title" for each listed title.
#include "bench/textmatch/TitleFile.h"
#include "textmatch/FuzzyMatcher.h"

#include <QTextStream>

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: textmatch_fuzzy_file TITLES NAME [THRESHOLD]\n");
        return 2;
    }
    const QStringList titles = LoadTitles(QString::fromLocal8Bit(argv[1]));
    const double threshold = argc > 3 ? std::atof(argv[3]) : 0.1;
    const FuzzyTitles prepared(UpperCased(titles));
    const QVector<double> scores = FuzzyMatcher(4, QString::fromLocal8Bit(argv[2]).toUpper()).Score(prepared);
    QByteArray out;
    for (int i = 0; i < titles.size(); ++i)
        if (scores[i] > threshold)
            out += (FuzzyScoreText(scores[i]) + QLatin1Char(' ') + titles[i] + QLatin1Char('\n')).toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return 0;
}
