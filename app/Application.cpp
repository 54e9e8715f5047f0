// The program entry: command line, program folder, single instance, the seven windows and the event loop.
#include "app/Application.h"

#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "decoder/RemoteDecoding.h"
#include "app/WindowPlacement.h"
#include "platform/Language.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "platform/FileErrors.h"
#include "ui_UnitTomesifter.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QUrl>

#include <cstdio>
#include <thread>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// What the command line asks for.
struct CommandLine {
    QString home;      // --home
    QString language;  // "ru" or "en"
    QString folder;    // the documents folder named on the command line, with a trailing "/"
    QString document;  // the document named on the command line
};

// The font configuration, which the window's first text needs, read on a thread of its
// own while the toolkit connects to the display. It is the library that the toolkit's
// font database reads it with, loaded with the toolkit already; without it nothing is done.
class FontsWarmUp {
public:
    FontsWarmUp() {
        if (auto init = reinterpret_cast<int (*)()>(::dlsym(RTLD_DEFAULT, "FcInit")))
            m_thread = std::thread(init);
    }
    ~FontsWarmUp() { Join(); }
    FontsWarmUp(const FontsWarmUp &) = delete;
    FontsWarmUp &operator=(const FontsWarmUp &) = delete;
    void Join() {
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::thread m_thread;
};

// The installed icon's bitmaps (packaging/), built into the program.
QIcon windowIcon() {
    QIcon icon;
    for (int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/window-icon/%1.png").arg(size), QSize(size, size));
    return icon;
}

void setNames() {
    // Nothing but "tomesifter": the per-user folders are ~/.config/tomesifter and
    // ~/.cache/tomesifter, not a doubled Tomesifter/Tomesifter.
    QCoreApplication::setOrganizationName(QString());
    QCoreApplication::setApplicationName(QStringLiteral("tomesifter"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TOMESIFTER_VERSION));
}

void print(FILE *to, const QString &text) {
    const QByteArray b = text.toUtf8();
    std::fwrite(b.constData(), 1, static_cast<size_t>(b.size()), to);
    std::fflush(to);
}

int usageError(const QString &text) {
    print(stderr, QStringLiteral("tomesifter: ") + text + QLatin1Char('\n') +
                      QCoreApplication::translate("CommandLine", "Справка: tomesifter --help") + QLatin1Char('\n'));
    return 2;
}

// The options of the toolkit itself (QApplication takes them out of the arguments later);
// they are accepted here so that the parser does not call them unknown.
void acceptToolkitOptions(QCommandLineParser &parser) {
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowtitle", "qwindowicon", "style", "stylesheet", "display", "geometry"}) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
    for (const char *name : {"reverse", "sync", "widgetcount"}) {
        QCommandLineOption o(QString::fromLatin1(name));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(o);
    }
}

// Reads the command line inside a window-free application. Returns the exit code when
// the run ends here (help, version, a wrong argument), -1 when the window program goes on.
int parseCommandLine(CommandLine &cl) {
    const QStringList args = QCoreApplication::arguments();
    // The help must already speak the chosen language.
    const QString langOption = Language::OptionIn(args);
    cl.language = Language::Choose(langOption);
    Language::Install(cl.language);

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QCoreApplication::translate(
        "CommandLine",
        "Tomesifter раскладывает электронные книги и журналы (PDF, DjVu) по папкам книг личной библиотеки."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QCoreApplication::translate("CommandLine",
                                    "Папка программы (ops.txt, baza.Dir, RestoreList.txt) вместо папки исполняемого "
                                    "файла; то же задаёт переменная TOMESIFTER_HOME."),
        QCoreApplication::translate("CommandLine", "ПАПКА"));
    parser.addOption(home);
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QCoreApplication::translate("CommandLine",
                                    "Язык программы: ru или en (без этого параметра — по языку системы)."),
        QStringLiteral("ru|en"));
    parser.addOption(lang);
    parser.addPositionalArgument(
        QCoreApplication::translate("CommandLine", "путь"),
        QCoreApplication::translate("CommandLine",
                                    "Папка с документами для этого запуска; если это документ, то его папка, "
                                    "а сам документ будет показан."),
        QCoreApplication::translate("CommandLine", "[путь]"));
    acceptToolkitOptions(parser);

    if (!parser.parse(args))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("help-all")))
        parser.process(args);  // prints the help with Qt's own options and ends the run
    if (parser.isSet(version)) {
        print(stdout, QStringLiteral("tomesifter %1\n").arg(QStringLiteral(TOMESIFTER_VERSION)));
        return 0;
    }
    if (parser.isSet(lang) && !Language::IsKnown(parser.value(lang)))
        return usageError(QCoreApplication::translate("CommandLine", "язык «%1» не знаком; можно ru или en")
                              .arg(parser.value(lang)));
    if (parser.isSet(home)) {
        cl.home = parser.value(home);
        if (cl.home.isEmpty())
            return usageError(QCoreApplication::translate("CommandLine", "--home: пустое имя папки"));
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        return usageError(QCoreApplication::translate("CommandLine", "лишние аргументы: %1")
                              .arg(paths.mid(1).join(QLatin1Char(' '))));
    if (!paths.isEmpty()) {
        QString path = paths.first();
        // A desktop entry hands over URLs of local files too.
        if (path.startsWith(QLatin1String("file://")))
            path = QUrl(path).toLocalFile();
        const QFileInfo info(path);
        if (info.isDir()) {
            cl.folder = info.absoluteFilePath();
        } else if (info.isFile()) {
            cl.folder = info.absolutePath();
            cl.document = info.absoluteFilePath();
        } else {
            return usageError(QCoreApplication::translate("CommandLine", "нет такой папки или файла: %1").arg(path));
        }
        if (!cl.folder.endsWith(QLatin1Char('/')))
            cl.folder += QLatin1Char('/');
    }
    return -1;
}
}  // namespace

bool GoOnWith(const ProgramFolder::Hold &hold) {
    using State = ProgramFolder::Hold::State;
    const QString folder = ProgramFolder::Path();
    const auto reason = [&hold] { return ReasonLine(SystemReason(hold.error())); };
    // The message comes before the main window, which sets the icon after its first frame.
    if (hold.state() != State::Held)
        QApplication::setWindowIcon(windowIcon());
    switch (hold.state()) {
    case State::Held:
        return true;
    case State::Running:
        Desktop::ShowMessage(
            QCoreApplication::translate("Application", "Tomesifter уже запущен с папкой программы %1").arg(folder));
        return false;
    case State::Full:
        // Going on would lose this run's settings and restore journal at exit, unseen
        // until then: the user frees room first.
        Desktop::ShowMessage(QCoreApplication::translate("Application",
                                                         "На диске папки программы нет места: %1\n%2\n"
                                                         "Tomesifter не сможет сохранить настройки и журнал "
                                                         "восстановления. Освободите место и запустите его снова.")
                                 .arg(folder, reason()));
        return false;
    case State::ReadOnly:
        // Looking through the documents and filing them need no file of the program's
        // own; a delete is refused by its restore line, which cannot be written.
        Desktop::ShowMessage(QCoreApplication::translate("Application",
                                                         "В папку программы нельзя записать: %1\n%2\n"
                                                         "Tomesifter работает без сохранения: настройки, корневые "
                                                         "папки и журнал восстановления этого запуска не будут "
                                                         "записаны, а удалить документ не получится.")
                                 .arg(folder, reason()));
        ProgramFolder::SetReadOnly();
        return true;
    }
    return false;
}

void TFormTomesifter::OpenFromCommandLine(const QString &folder, const QString &document) {
    FolderBeforeCommandLine = ui->EditDir->text();
    LastViewBeforeCommandLine = Browse->LastViewFile;
    CommandLineFolder = folder;
    ui->EditDir->setText(folder);
    RescanDocuments();
    const DocumentList &documents = Browse->Documents();
    int row = documents.Count() > 0 ? 0 : -1;
    if (!document.isEmpty()) {
        const QString wanted = QFileInfo(document).canonicalFilePath();
        for (int i = 0; i < documents.Count(); ++i) {
            const QString path = QFile::decodeName(QFile::encodeName(folder) + documents.Bytes(i));
            if (QFileInfo(path).canonicalFilePath() == wanted) {
                row = i;
                break;
            }
        }
    }
    ShowViewTab();
    if (row >= 0) {
        ui->LBFiles->setCurrentRow(row);
        ShowCurrentDocument();
    }
}

void TFormTomesifter::ShowViewTab() { ui->PageControlAll->setCurrentIndex(0); }

void TFormTomesifter::ForgetCommandLineFolder() {
    // The folder was this run's only, unless the user chose it again on the Options tab.
    if (CommandLineFolder.isEmpty() || ui->EditDir->text() != CommandLineFolder)
        return;
    ui->EditDir->setText(FolderBeforeCommandLine);
    Browse->LastViewFile = LastViewBeforeCommandLine;
    CommandLineFolder.clear();
}

int RunTomesifter(int argc, char **argv) {
    CommandLine cl;
    {
        // Help, version and wrong arguments need no window and no display.
        QCoreApplication core(argc, argv);
        setNames();
        const int rc = parseCommandLine(cl);
        if (rc >= 0)
            return rc;
    }
    // Without a display there is nothing to show: say so in one line.
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "tomesifter: no display (DISPLAY is not set); the program needs a desktop session\n");
        return 1;
    }
    FontsWarmUp fonts;
    QApplication app(argc, argv);
    setNames();
    // Documents are decoded in helper processes, started now so that they are ready by
    // the first document.
    RemoteDecoding::Start();
    // On Wayland the name of the installed desktop entry, from which the desktop takes
    // the program's icon; on X11 each window carries the icon itself (set below).
    QGuiApplication::setDesktopFileName(QStringLiteral(TOMESIFTER_APP_ID));
    QApplication::setQuitOnLastWindowClosed(false);
    // The program's texts and Qt's own dialogs (folder picker, file dialog, the buttons of
    // message boxes) in the language of the command line or of the locale.
    Language::Install(cl.language);

    ProgramFolder::Resolve(cl.home, QApplication::applicationDirPath());

    // Two instances on one program folder would overwrite each other's lists at exit.
    const ProgramFolder::Hold hold(ProgramFolder::Path());
    if (!GoOnWith(hold))
        return 1;

    fonts.Join();
    CreateMainForm();
    // The window comes back where it was; its placement is taken as it closes, while
    // it is still on screen. A window.txt that cannot be written is let go quietly:
    // the next start only opens at the first start's size.
    const QString placementFile = WindowPlacement::FilePath();
    const WindowPlacement::Placement remembered = WindowPlacement::Read(placementFile);
    const bool maximised = WindowPlacement::Apply(FormTomesifter, remembered);
    QObject::connect(FormTomesifter, &TFormTomesifter::closed, FormTomesifter, [&] {
        if (!ProgramFolder::ReadOnly())
            WindowPlacement::Write(placementFile, WindowPlacement::Capture(FormTomesifter, remembered));
    });
    // What the first frame does not show waits for it: the dialogs, then the folder or
    // document of the command line (on the View tab, which the first frame shows then),
    // then the window icon (its image readers).
    if (!cl.folder.isEmpty())
        FormTomesifter->ShowViewTab();
    CreateDialogsAfterFirstFrame([cl] {
        if (!cl.folder.isEmpty())
            FormTomesifter->OpenFromCommandLine(cl.folder, cl.document);
        QApplication::setWindowIcon(windowIcon());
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
    // Nothing still being decoded holds up the end.
    RemoteDecoding::Stop();
    FormTomesifter->ForgetCommandLineFolder();
    DestroyForms();
    return rc;
}
