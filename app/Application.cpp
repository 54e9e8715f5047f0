// The program entry: program folder, single instance, the seven windows and the event loop.
#include "app/Application.h"

#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLockFile>
#include <QTextStream>

#include <cstdio>

int RunTomesifter(int argc, char **argv) {
    // Without a display there is nothing to show: say so in one line.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tomesifter: no display (DISPLAY is not set); the program needs a desktop session\n");
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tomesifter"));
    QApplication::setOrganizationName(QStringLiteral("Tomesifter"));
    QApplication::setQuitOnLastWindowClosed(false);

    QStringList args = QApplication::arguments();
    ProgramFolder::Resolve(args, QApplication::applicationDirPath());

    // Two instances on one program folder would overwrite each other's lists at exit.
    QLockFile lock(ProgramFolder::Path() + QStringLiteral(".tomesifter.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        Ui::ShowMessage(QStringLiteral("Tomesifter уже запущен с папкой программы ") +
                        ProgramFolder::Path());
        return 1;
    }

    CreateForms();
    FormTomesifter->show();
    QObject::connect(FormTomesifter, &TFormTomesifter::closed, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    int rc = 0;
    if (FormTomesifter->isVisible())
        rc = app.exec();
    DestroyForms();
    return rc;
}
