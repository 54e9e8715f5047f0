// Takes the pictures of the help page and the README: the real windows, started on a
// demo library, each tab and each strip button grabbed as it is drawn.
//   tomesifter-helpshots PROGRAM_FOLDER OUT_DIR [--dark] [--lang ru|en]
// The demo library is the program folder's parent; in the pictures its path reads as
// a user's library folder, not the scratch folder it was made in. --dark draws
// everything with a dark palette (to look at, not for the help page). --lang takes the
// pictures with the interface in that language (Russian by default); the pictures of
// another language than Russian are named with its suffix (adv01_en.jpg), as its help
// page names them.
#include "app/Forms.h"
#include "app/UnitTomesifter.h"
#include "browse/BrowseController.h"
#include "newbook/UnitNewBook.h"
#include "platform/Language.h"
#include "platform/ProgramFolder.h"
#include "platform/Desktop.h"
#include "tests/common/MainControls.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QSpinBox>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <cstdio>

namespace {

// The size the help page's pictures of the tabs are taken at: all six tabs show, and
// the pictures fit the help pane of a window of the first start's size.
const QSize kHelpSize(780, 560);
// The README shows the window as it opens on first start.
const QSize kReadmeSize(1000, 700);
// Every path of the scratch library, in the fields and lists of the window, reads as
// if the library were the user's own (shown: the user's library folder).
void showPathsAsUsers(QWidget *root, const QString &scratch, const QString &shown) {
    for (QLineEdit *e : root->findChildren<QLineEdit *>())
        e->setText(e->text().replace(scratch, shown));
    for (QListWidget *l : root->findChildren<QListWidget *>())
        for (int i = 0; i < l->count(); ++i)
            l->item(i)->setText(l->item(i)->text().replace(scratch, shown));
}

QPalette darkPalette() {
    QPalette p(QColor(53, 53, 53));
    p.setColor(QPalette::Base, QColor(35, 35, 35));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(127, 127, 127));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(127, 127, 127));
    p.setColor(QPalette::Highlight, QColor(42, 130, 218));
    return p;
}

}  // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QStringList args = QApplication::arguments();
    const bool dark = args.removeAll(QStringLiteral("--dark")) > 0;
    QString lang = QStringLiteral("ru");
    if (const qsizetype at = args.indexOf(QStringLiteral("--lang")); at > 0 && at + 1 < args.size()) {
        lang = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() != 3 || !Language::IsKnown(lang)) {
        std::fprintf(stderr, "usage: tomesifter-helpshots PROGRAM_FOLDER OUT_DIR [--dark] [--lang ru|en]\n");
        return 2;
    }
    Language::Install(lang);
    const QString suffix = lang == QLatin1String("ru") ? QString() : QLatin1Char('_') + lang;
    const QString shownRoot =
        lang == QLatin1String("ru") ? QStringLiteral("/home/user/Библиотека") : QStringLiteral("/home/user/Library");
    if (dark) {
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
    }
    const QString out = args[2] + QLatin1Char('/');
    QDir().mkpath(out);
    const QString home = QFileInfo(args[1]).absoluteFilePath();
    const QString scratch = QFileInfo(home).absolutePath();
    ProgramFolder::Set(home);
    Desktop::Recorder quiet;  // no message box or beep may stop the pictures
    Desktop::InstallRecorder(&quiet);
    CreateForms();
    TFormTomesifter *w = FormTomesifter;
    w->resize(kReadmeSize);
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        std::fprintf(stderr, "helpshots: the main window was not shown in time; the pictures may be empty\n");
    PageControlAll(w)->setCurrentIndex(0);
    w->SpeedButtonRefreshDirClick();

    // A deletion undone, so that the Restore tab has lines to show.
    const int delay = SpinEditSleepDel(w)->value();
    SpinEditSleepDel(w)->setValue(0);
    w->NextDocument();
    w->SpeedButtonDelFileClick();
    ListBoxRest(w)->setCurrentRow(0);
    w->ListBoxRestClick();
    w->ButtonRestoreClick();
    w->ListBoxRestClick();
    SpinEditSleepDel(w)->setValue(delay);
    // Back at the first document, with the restored one listed again.
    w->Browse->LastViewFile = 0;
    w->SpeedButtonRefreshDirClick();
    QTest::qWait(2500);  // the viewer renders its first pages off the UI thread
    showPathsAsUsers(w, scratch, shownRoot);

    auto save = [&out, &suffix](QWidget *widget, const QString &name, const char *format) {
        const QPixmap pix = widget->grab();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString file = out + name.left(dot) + suffix + name.mid(dot);
        if (!pix.save(file, format, 90))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    };
    save(w, QStringLiteral("main-window.png"), "PNG");
    const QList<QToolButton *> buttons = {
        SpeedButtonCFiles(w), SpeedButtonRefreshDir(w), SpeedButtonPrevFile(w),
        SpeedButtonNextFile(w), SpeedButtonGoTo(w), SpeedButtonDelFile(w), SpeedButtonNewDoc(w),
        SpeedButtonNewDocAndCopyText(w), SpeedButtonAddDropText(w),
        SpeedButtonAddToEditDropText(w), SpeedButtonShISBN(w)};
    for (int i = 0; i < buttons.size(); ++i)
        save(buttons[i], QStringLiteral("adv_k%1.jpg").arg(i + 1), "JPG");

    w->resize(kHelpSize);
    QTest::qWait(1500);
    const struct {
        int tab;
        const char *name;
    } tabs[] = {{0, "adv01.jpg"}, {1, "adv02.jpg"}, {3, "adv04.jpg"}, {5, "adv05.jpg"}};
    for (const auto &t : tabs) {
        PageControlAll(w)->setCurrentIndex(t.tab);
        QTest::qWait(200);
        save(PageControlAll(w), QLatin1String(t.name), "JPG");
    }
    PageControlAll(w)->setCurrentIndex(0);

    // The New-book dialog, to look at its pictures on the palette in use.
    FormNewBook->show();
    if (!QTest::qWaitForWindowExposed(FormNewBook))
        std::fprintf(stderr, "helpshots: the New-book dialog was not shown in time; its picture may be empty\n");
    QTest::qWait(200);
    save(FormNewBook, QStringLiteral("newbook.png"), "PNG");
    FormNewBook->hide();
    DestroyForms();
    Desktop::InstallRecorder(nullptr);
    return 0;
}
