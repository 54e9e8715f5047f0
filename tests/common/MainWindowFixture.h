#pragma once
// Starts the seven windows on a program folder of the test's own, with message boxes
// and dialogs answered by a recorder instead of shown. The main window's controls are
// reached by name (MainControls.h).
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "tests/common/MainControls.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"

#include <QTest>

struct MainWindowFixture {
    Desktop::Recorder ui;
    QStringList dispatched;  // the commands the hot-key dispatch ran ("prev", "next", ...)
    explicit MainWindowFixture(const QString &programFolder) {
        ProgramFolder::Set(programFolder);
        Desktop::InstallRecorder(&ui);
        CreateForms();
        FormTomesifter->DispatchTrace = [this](const char *name) { dispatched << QLatin1String(name); };
    }
    ~MainWindowFixture() {
        DestroyForms();
        Desktop::InstallRecorder(nullptr);
    }
    TFormTomesifter *w() const { return FormTomesifter; }
};
