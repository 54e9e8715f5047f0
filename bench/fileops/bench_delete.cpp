// A delete with the delay at 0 on one file system: from the command to the next
// document shown in the viewer, on the real main window (offscreen).
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "bench/OffscreenBenchMain.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "tests/common/MainControls.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

#include <benchmark/benchmark.h>

namespace {

// A one-page PDF with its cross-reference table right.
QByteArray tinyPdf(int n) {
    const QByteArray text = "BT /F1 24 Tf 72 700 Td (Book " + QByteArray::number(n) + ") Tj ET";
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<int> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << int(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = int(pdf.size());
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (int off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

void BM_DeleteShowNext(benchmark::State &state) {
    const QString base = qEnvironmentVariable("BENCH_DELETE_DIR");
    QDir(base).removeRecursively();
    const QString home = base + QStringLiteral("/home/"), docs = base + QStringLiteral("/docs"),
                  hold = base + QStringLiteral("/hold");
    for (const QString &d : {home, docs, hold})
        QDir().mkpath(d);
    // Side files beside each document, as other tools leave them, and a folder of some size.
    constexpr int kDocs = 400;
    QStringList entries;
    for (int i = 0; i < kDocs; ++i) {
        const QString name = QStringLiteral("/book-%1.pdf").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(docs + name);
        f.open(QIODevice::WriteOnly);
        f.write(tinyPdf(i));
        QFile side(docs + name + QStringLiteral(".txt"));
        side.open(QIODevice::WriteOnly);
        side.write("side");
        entries << name;
    }

    Desktop::Recorder recorder;
    Desktop::InstallRecorder(&recorder);
    ProgramFolder::Set(home);
    qputenv("TOMESIFTER_CACHE", QFile::encodeName(home + QStringLiteral("cache")));
    CreateForms();
    TFormTomesifter *w = FormTomesifter;
    EditDir(w)->setText(docs);
    EDirToDel(w)->setText(hold);
    SpinEditSleepDel(w)->setValue(0);
    w->show();
    ListDocuments(w, entries);
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    // Without a working display of documents there is nothing to wait for.
    const bool canShow = WBAll(w)->CurrentPath() == docs + entries[0];

    int shown = 0;
    for (auto _ : state) {
        const QString next = docs + LBFiles(w)->item(1)->text();
        w->SpeedButtonDelFileClick();
        // Shown: the viewer has the next document and has it ready.
        QElapsedTimer guard;
        guard.start();
        while ((WBAll(w)->CurrentPath() != next || WBAll(w)->ReadyState() < 3) && canShow && guard.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        shown += WBAll(w)->CurrentPath() == next;

        state.PauseTiming();
        // Put the deleted one back at the end, so the list never runs dry.
        const QString gone = entries[0];
        entries.removeFirst();
        entries << gone;
        QFile::rename(hold + gone, docs + gone);
        QFile(docs + gone + QStringLiteral(".txt")).open(QIODevice::WriteOnly);
        Documents(w).Append(gone);
        state.ResumeTiming();
    }
    state.counters["shown"] = shown;
    state.counters["messages"] = int(recorder.messages.size());
    DestroyForms();
    Desktop::InstallRecorder(nullptr);
    QDir(base).removeRecursively();
}
BENCHMARK(BM_DeleteShowNext)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

TOME_OFFSCREEN_BENCHMARK_MAIN()
