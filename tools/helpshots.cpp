// Takes the pictures of the help page and the README: the real windows, started on a
// demo library, each tab and each strip button grabbed as it is drawn.
//   tomesifter-helpshots PROGRAM_FOLDER OUT_DIR
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "platform/ProgramFolder.h"
#include "platform/Ui.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QPixmap>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tomesifter-helpshots PROGRAM_FOLDER OUT_DIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[2]) + QLatin1Char('/');
    QDir().mkpath(out);
    ProgramFolder::Set(QString::fromLocal8Bit(argv[1]));
    Ui::Recorder quiet;  // no message box or beep may stop the pictures
    Ui::InstallRecorder(&quiet);
    CreateForms();
    TFormTomesifter *w = FormTomesifter;
    w->resize(900, 640);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        std::fprintf(stderr, "helpshots: the main window was not shown in time; the pictures may be empty\n");
    w->PageControlAll->setCurrentIndex(0);
    w->SpeedButtonRefreshDirClick();
    QTest::qWait(2500);  // the viewer renders its first pages off the UI thread

    auto save = [&out](QWidget *widget, const QString &name, const char *format) {
        const QPixmap pix = widget->grab();
        if (!pix.save(out + name, format, 90))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(out + name));
    };
    save(w, QStringLiteral("main-window.png"), "PNG");
    save(w->PageControlAll, QStringLiteral("adv01.jpg"), "JPG");
    const QList<QToolButton *> buttons = {
        w->SpeedButtonCFiles, w->SpeedButtonRefreshDir, w->SpeedButtonPrevFile,
        w->SpeedButtonNextFile, w->SpeedButtonGoTo, w->SpeedButtonDelFile, w->SpeedButtonNewDoc,
        w->SpeedButtonNewDocAndCopyText, w->SpeedButtonAddDropText,
        w->SpeedButtonAddToEditDropText, w->SpeedButtonShISBN};
    for (int i = 0; i < buttons.size(); ++i)
        save(buttons[i], QStringLiteral("adv_k%1.jpg").arg(i + 1), "JPG");
    const struct {
        int tab;
        const char *name;
    } tabs[] = {{1, "adv02.jpg"}, {3, "adv04.jpg"}, {5, "adv05.jpg"}};
    for (const auto &t : tabs) {
        w->PageControlAll->setCurrentIndex(t.tab);
        QTest::qWait(200);
        save(w->PageControlAll, QLatin1String(t.name), "JPG");
    }
    w->PageControlAll->setCurrentIndex(0);
    DestroyForms();
    Ui::InstallRecorder(nullptr);
    return 0;
}
