// The program entry: program folder, single instance, the seven windows and the event loop.
#include "app/Application.h"

#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "app/WindowPlacement.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLockFile>
#include <QTextStream>
#include <QTranslator>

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

    // Qt's own dialogs (folder picker, file dialog, the buttons of message boxes) speak
    // Russian like the rest of the program. The catalogue is mapped, not read, so it
    // costs next to nothing at start; without it they stay English.
    QTranslator qtRussian;
    if (qtRussian.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtRussian);

    QStringList args = QApplication::arguments();
    ProgramFolder::Resolve(args, QApplication::applicationDirPath());

    // Two instances on one program folder would overwrite each other's lists at exit.
    QLockFile lock(ProgramFolder::Path() + QStringLiteral(".tomesifter.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        Ui::ShowMessage(QCoreApplication::translate("Application", "Tomesifter уже запущен с папкой программы %1")
                            .arg(ProgramFolder::Path()));
        return 1;
    }

    CreateForms();
    // The window comes back where it was; its placement is taken as it closes, while
    // it is still on screen. A window.txt that cannot be written is let go quietly:
    // the next start only opens at the first start's size.
    const QString placementFile = WindowPlacement::FilePath();
    const WindowPlacement::Placement remembered = WindowPlacement::Read(placementFile);
    const bool maximised = WindowPlacement::Apply(FormTomesifter, remembered);
    QObject::connect(FormTomesifter, &TFormTomesifter::closed, FormTomesifter, [&] {
        WindowPlacement::Write(placementFile, WindowPlacement::Capture(FormTomesifter, remembered));
    });
    if (maximised)
        FormTomesifter->showMaximized();
    else
        FormTomesifter->show();
    QObject::connect(FormTomesifter, &TFormTomesifter::closed, qApp, &QApplication::quit,
                     Qt::QueuedConnection);
    int rc = 0;
    if (FormTomesifter->isVisible())
        rc = app.exec();
    DestroyForms();
    return rc;
}
