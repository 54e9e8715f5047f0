// bench_ocr_make DIR: the scans of the recognition figures. page.png and page.pdf: an A4
// page at 300 dpi of Russian text in 10 pt with an ISBN; next/*.pdf: eight image-only
// books of three such pages; recall/*.pdf: one page each with an ISBN printed at 6 to
// 12 pt in DejaVu Sans and Serif, and recall/expected.txt listing file and ISBN-13.
#include "tests/common/ScanFixtures.h"

#include <QDir>
#include <QGuiApplication>
#include <QTextStream>

namespace {
QImage textPage(const QString &isbn, int pointSize, const QString &family = QStringLiteral("DejaVu Sans"),
                QSizeF inches = QSizeF(8.27, 11.69)) {
    QStringList lines;
    const QStringList words = QStringLiteral(
        "Настоящее издание содержит систематическое изложение основ теории и практики, "
        "предназначено для студентов высших учебных заведений и всех интересующихся предметом.")
                                  .split(QLatin1Char(' '));
    for (int i = 0; i < 30; ++i)
        lines << QStringList(words.mid(i % 5, 9)).join(QLatin1Char(' '));
    lines.insert(12, QStringLiteral("ISBN ") + isbn);
    return Scans::Page(lines, inches, pointSize, 0, family);
}
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_ocr_make DIR\n");
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir + "/next");
    QDir().mkpath(dir + "/recall");
    const QImage page = textPage(QStringLiteral("5-02-013850-9"), 10);
    if (!page.save(dir + "/page.png") || !Scans::Pdf(dir + "/page.pdf", {page}))
        return 1;
    for (int i = 0; i < 8; ++i)
        if (!Scans::Pdf(dir + QStringLiteral("/next/%1.pdf").arg(i), {page, page, page}))
            return 1;
    QFile expected(dir + "/recall/expected.txt");
    if (!expected.open(QIODevice::WriteOnly))
        return 1;
    QTextStream out(&expected);
    const QStringList isbns{"5-02-013850-9", "0-306-40615-2", "978-5-699-12014-7", "5-7695-1571-6"};
    const QStringList isbn13{"9785020138506", "9780306406157", "9785699120147", "9785769515712"};
    int n = 0;
    for (const QString &family : {QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Serif")})
        for (int pt : {6, 7, 8, 9, 10, 12}) {
            const int k = n++ % int(isbns.size());
            const QString name = QStringLiteral("%1-%2pt.pdf").arg(family.section(' ', 1)).arg(pt);
            if (!Scans::Pdf(dir + "/recall/" + name, {textPage(isbns[k], pt, family, QSizeF(6, 3))}))
                return 1;
            out << name << '\t' << isbn13[k] << '\t' << pt << '\n';
        }
    return 0;
}
