#pragma once
// For benchmarks that drive the program's own windows on the offscreen platform: the
// windows made on a program folder of their own (message boxes and beeps answered by a
// recorder), the main window given its documents folder, its masks and its library.
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "tests/common/MainControls.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>

class FormsBench {
public:
    // The QApplication must exist, made after qputenv("QT_QPA_PLATFORM", "offscreen").
    FormsBench(const QString &documents, const QString &masks, const QStringList &roots) {
        ProgramFolder::Set(m_home.path() + QLatin1Char('/'));
        qputenv("TOMESIFTER_CACHE", QFile::encodeName(m_home.filePath(QStringLiteral("cache"))));
        Desktop::InstallRecorder(&m_recorder);
        CreateForms();
        TFormTomesifter *w = FormTomesifter;
        EditDir(w)->setText(documents);
        EditExt(w)->setText(masks);
        for (const QString &root : roots)
            Roots(w).Append(root);
        w->RescanDocuments();
    }
    ~FormsBench() {
        DestroyForms();
        Desktop::InstallRecorder(nullptr);
    }
    TFormTomesifter *w() const { return FormTomesifter; }
    // Runs the registered benchmarks.
    static void Run(int &argc, char **argv) {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

private:
    QTemporaryDir m_home;
    Desktop::Recorder m_recorder;
};
