#pragma once
// Documents made here the way real ones are made: a DjVu with a text layer and metadata
// set by djvused, a PDF written by hand (its information, words drawn apart, lines drawn
// out of reading order) and a DjVu that pdf2djvu makes of it.
#include "../common/PdfObjects.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

#include <utility>
#include <vector>

namespace {
// Runs a tool; an empty text when it succeeded, otherwise what went wrong.
[[maybe_unused]] QString Run(const QString &program, const QStringList &args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
    return QString();
}

// A DjVu of blank bitonal pages; texts[i] (when not empty) is page i's text layer, one
// line per "\n", set with djvused, as is the document's metadata.
[[maybe_unused]] QString MakeTextDjvu(const QString &path, const QStringList &texts, const QString &meta, const QString &scratch) {
    for (const char *tool : {"cjb2", "djvm", "djvused"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 missing: install djvulibre-bin").arg(QLatin1String(tool));
    QFile pbm(scratch + QStringLiteral("/blank.pbm"));
    if (!pbm.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write the page");
    pbm.write("P4\n600 800\n" + QByteArray(75 * 790, '\0') + QByteArray(75 * 10, '\xff'));
    pbm.close();
    QStringList parts{QStringLiteral("-c"), path};
    for (int i = 0; i < texts.size(); ++i) {
        parts << scratch + QStringLiteral("/p%1.djvu").arg(i);
        if (QString e = Run(QStringLiteral("cjb2"), {QStringLiteral("-dpi"), QStringLiteral("100"), pbm.fileName(), parts.last()}); !e.isEmpty())
            return e;
    }
    if (QString e = Run(QStringLiteral("djvm"), parts); !e.isEmpty())
        return e;
    QString script;
    for (int i = 0; i < texts.size(); ++i) {
        if (texts[i].isEmpty())
            continue;
        QString zone = QStringLiteral("(page 0 0 600 800");
        int y = 760;
        for (const QString &line : texts[i].split(QLatin1Char('\n'))) {
            zone += QStringLiteral(" (line 10 %1 590 %2").arg(y - 30).arg(y);
            for (const QString &word : line.split(QLatin1Char(' ')))
                zone += QStringLiteral(" (word 10 %1 590 %2 \"%3\")").arg(y - 30).arg(y).arg(word);
            zone += QLatin1Char(')');
            y -= 40;
        }
        const QString txt = scratch + QStringLiteral("/t%1.txt").arg(i);
        QFile f(txt);
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the text");
        f.write((zone + QLatin1Char(')')).toUtf8());
        script += QStringLiteral("select %1; set-txt %2; ").arg(i + 1).arg(txt);
    }
    if (!meta.isEmpty()) {
        QFile f(scratch + QStringLiteral("/meta.txt"));
        if (!f.open(QIODevice::WriteOnly))
            return QStringLiteral("cannot write the metadata");
        f.write(meta.toUtf8());
        script += QStringLiteral("select; set-meta %1; ").arg(f.fileName());
    }
    return script.isEmpty() ? QString() : Run(QStringLiteral("djvused"), {path, QStringLiteral("-e"), script, QStringLiteral("-s")});
}

struct CliRun {
    QString out, err;
    int code = -1;  // -1: it did not end by itself within the time
};
// Runs tomesifter-cli with args, waiting for it at most waitMs.
[[maybe_unused]] CliRun RunCli(const QStringList &args, int waitMs = 30000) {
    QProcess p;
    p.start(qEnvironmentVariable("TOMESIFTER_CLI"), args);
    CliRun run;
    if (p.waitForFinished(waitMs) && p.exitStatus() == QProcess::NormalExit)
        run.code = p.exitCode();
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// The arguments with each "@name" made the path of name in docs (a TestDir or any
// callable that gives a path for a name).
template <class Docs>
QStringList InDocs(QStringList args, const Docs &docs) {
    for (QString &a : args)
        if (a.startsWith(QLatin1Char('@')))
            a = docs(a.mid(1));
    return args;
}

// Runs tomesifter-cli with args and compares what it printed and its exit code; for
// exit 2 its message must hold err, otherwise it must say nothing on standard error.
[[maybe_unused]] void CompareCliRun(const QStringList &args, const QString &out, int code, const QString &err) {
    const CliRun p = RunCli(args);
    QCOMPARE(p.out, out);
    QCOMPARE(p.code, code);
    const QString &stdErr = p.err;
    if (code == 2)
        QVERIFY2(stdErr.contains(err), qPrintable(stdErr));
    else
        QVERIFY2(stdErr.isEmpty(), qPrintable(stdErr));
}

// A PDF of Helvetica text: page i shows the lines of pages[i] from the top, in ASCII; a
// tab inside a line draws the words on either side apart, as a typesetter's kerning
// does. bottomUp draws each page's lines from the last to the first (the reading
// order is still top to bottom). info: the document information, as (key, text).
[[maybe_unused]] QByteArray HandMadePdf(const QVector<QStringList> &pages,
                                        const std::vector<std::pair<QByteArray, QString>> &info = {},
                                        bool bottomUp = false) {
    auto literal = [](QString text) {
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        text.replace(QLatin1Char('('), QLatin1String("\\("));
        text.replace(QLatin1Char(')'), QLatin1String("\\)"));
        return "(" + text.toLatin1() + ")";
    };
    const int n = int(pages.size());
    // 1 catalog, 2 pages, 3 font, 4 information, then a page and its contents each.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray(),
                                "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", QByteArray()};
    QByteArray kids, infoDict = "<<";
    for (const auto &[key, value] : info)
        infoDict += " /" + key + " " + PdfObjects::Utf16(value);
    objects[3] = infoDict + " >>";
    for (int i = 0; i < n; ++i) {
        const int page = 5 + 2 * i;
        kids += QByteArray::number(page) + " 0 R ";
        QByteArray content = "BT /F1 14 Tf";
        const QStringList &lines = pages[i];
        for (int k = 0; k < lines.size(); ++k) {
            const int line = bottomUp ? int(lines.size()) - 1 - k : k;
            QByteArray shown;
            for (const QString &part : lines[line].split(QLatin1Char('\t')))
                shown += (shown.isEmpty() ? "" : " -400 ") + literal(part);
            content += " 1 0 0 1 50 " + QByteArray::number(740 - 24 * line) + " Tm [" + shown + "] TJ";
        }
        content += " ET";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + QByteArray::number(page + 1) +
                       " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(n) + " >>";
    return PdfObjects::File(objects, 4);
}

// The DjVu that pdf2djvu makes of a PDF: pages drawn, the text layer word by word and
// the information as metadata under the PDF's own keys.
[[maybe_unused]] QString MakePdf2Djvu(const QString &pdf, const QString &djvu) {
    if (QStandardPaths::findExecutable(QStringLiteral("pdf2djvu")).isEmpty())
        return QStringLiteral("pdf2djvu missing: install pdf2djvu (scripts/install-deps.sh test)");
    return Run(QStringLiteral("pdf2djvu"), {QStringLiteral("-q"), QStringLiteral("-o"), djvu, pdf});
}
}  // namespace
