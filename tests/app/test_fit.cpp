// Every window of the program on two small screens: a 1280×1024 screen at scale 2
// (640×512 logical pixels) and a 1024×600 screen at scale 1. Each window opens as the
// program opens it, on the screen of the window it comes from, and shows all of itself
// there: its frame inside the screen, every control inside the window (or inside a
// scrolled area) at no less than its smallest size.
#include "../common/MainWindowFixture.h"
#include "../common/OffscreenScreens.h"
#include "../common/TestDir.h"

#include "app/WindowPlacement.h"
#include "browse/UnitGoToDoc.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/BusyProgress.h"
#include "platform/Desktop.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QProgressBar>
#include <QScreen>
#include <QScrollBar>
#include <QLayout>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace {

// The screens of the table, by their names in the offscreen configuration (main).
const char *const kScreens[] = {"1280x1024@2", "1024x600@1"};

QScreen *screenNamed(const QString &name) {
    for (QScreen *s : QGuiApplication::screens())
        if (s->name() == name)
            return s;
    qFatal("no screen %s", qPrintable(name));
}

bool isControl(const QWidget *w) {
    if (qobject_cast<const QScrollBar *>(w))
        return false;  // a scroll area's own, inside it
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QComboBox *>(w) ||
           qobject_cast<const QAbstractSlider *>(w) || qobject_cast<const QAbstractScrollArea *>(w) ||
           qobject_cast<const QProgressBar *>(w) || qobject_cast<const QTabBar *>(w) ||
           (qobject_cast<const QLabel *>(w) && !static_cast<const QLabel *>(w)->text().isEmpty());
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// What of a shown window is not to be seen on its screen, one line for each fault.
QStringList unseen(QWidget *window, const QScreen *screen) {
    QStringList faults;
    const QRect shown = screen->availableGeometry();
    if (window->screen() != screen)
        faults << QStringLiteral("on the screen %1").arg(window->screen()->name());
    if (!shown.contains(window->frameGeometry()))
        faults << QStringLiteral("frame %1,%2 %3x%4 off %5x%6")
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height())
                      .arg(shown.width())
                      .arg(shown.height());
    for (QWidget *c : window->findChildren<QWidget *>()) {
        if (!c->isVisibleTo(window) || c->window() != window || !isControl(c))
            continue;
        // The size below which it shows less than itself: its own minimum where it has one.
        const QSize hint = c->minimumSizeHint();
        const QSize least(c->minimumWidth() > 0 ? c->minimumWidth() : hint.width(),
                          c->minimumHeight() > 0 ? c->minimumHeight() : hint.height());
        if (qobject_cast<QAbstractButton *>(c) && (c->width() < least.width() || c->height() < least.height()))
            faults << QStringLiteral("%1 squeezed to %2x%3").arg(nameOf(c)).arg(c->width()).arg(c->height());
        // Inside every parent up to the window, or up to a scrolled area that brings it in.
        for (const QWidget *p = c->parentWidget(); p; p = p->parentWidget()) {
            const auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget());
            if (area && area->viewport() == p)
                break;
            const QRect there(c->mapTo(p, QPoint(0, 0)), c->size());
            if (!p->rect().contains(there)) {
                faults << QStringLiteral("%1 outside %2").arg(nameOf(c), nameOf(p));
                break;
            }
            if (p == window)
                break;
        }
    }
    return faults;
}

// Runs open(), which shows a modal window and waits until it closes; once the window is
// up, look(window) runs and the window is closed.
void withModal(const std::function<void()> &open, const std::function<void(QWidget *)> &look) {
    QWidget *const under = QApplication::activeModalWidget();
    bool seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || m == under || !m->isVisible())
            return;
        poll.stop();
        seen = true;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);  // laid out as it is seen
        look(m);
        m->close();
    });
    poll.start(5);
    open();
    QVERIFY2(seen, "the window never appeared");
}

}  // namespace

class TestFit : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDir> m_home;
    std::unique_ptr<MainWindowFixture> m_fixture;
    QScreen *m_screen = nullptr;

    // The main window of a first start, which the system puts on the screen.
    void openMainWindow(QScreen *screen) {
        m_home = std::make_unique<TestDir>();
        m_fixture = std::make_unique<MainWindowFixture>(m_home->path());
        TFormTomesifter *w = m_fixture->w();
        WindowPlacement::Apply(w, WindowPlacement::Read(WindowPlacement::FilePath()));
        w->move(screen->availableGeometry().topLeft());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        m_screen = screen;
    }

    void expectSeen(QWidget *window) {
        const QStringList faults = unseen(window, m_screen);
        QVERIFY2(faults.isEmpty(), qPrintable(nameOf(window) + QStringLiteral(": ") +
                                              faults.join(QStringLiteral("; "))));
    }

    static void screens() {
        QTest::addColumn<QString>("screen");
        for (const char *s : kScreens)
            QTest::newRow(s) << QString::fromLatin1(s);
    }

private Q_SLOTS:
    void init() {
        QFETCH(QString, screen);
        openMainWindow(screenNamed(screen));
    }
    void cleanup() {
        m_fixture.reset();
        m_home.reset();
    }

    void screensAreThere() {
        QFETCH(QString, screen);
        const QScreen *s = screenNamed(screen);
        QCOMPARE(s->availableGeometry().size(), screen.startsWith(QLatin1String("1280")) ? QSize(640, 512) : QSize(1024, 600));
    }
    void screensAreThere_data() { screens(); }

    // Every tab of the main window but the Exit tab, which ends the program.
    void mainWindow_data() { screens(); }
    void mainWindow() {
        TFormTomesifter *w = m_fixture->w();
        QTabWidget *tabs = PageControlAll(w);
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i) == TabSheet5(w))
                continue;
            tabs->setCurrentIndex(i);
            QCoreApplication::processEvents();
            const QStringList faults = unseen(w, m_screen);
            QVERIFY2(faults.isEmpty(), qPrintable(tabs->tabText(i) + QStringLiteral(": ") +
                                                  faults.join(QStringLiteral("; "))));
        }
    }

    // The New-book dialog as filing opens it, with a few proposals listed.
    void newBook_data() { screens(); }
    void newBook() {
        withModal([this] { FormNewBook->Ask(newBookRequest()); }, [this](QWidget *m) { expectSeen(m); });
    }
    // The help window and the quick root-folder window, opened by their buttons.
    void fromNewBook_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("button");
        for (const char *s : kScreens)
            for (const char *button : {"ButtonHelp", "SpeedButtonDir"})
                QTest::addRow("%s %s", s, button) << QString::fromLatin1(s) << QString::fromLatin1(button);
    }
    void fromNewBook() {
        QFETCH(QString, button);
        withModal([this] { FormNewBook->Ask(newBookRequest()); },
                  [&](QWidget *) {
                      withModal([&] { FormNewBook->findChild<QAbstractButton *>(button)->click(); },
                                [this](QWidget *m) { expectSeen(m); });
                  });
    }

    void goToDoc_data() { screens(); }
    void goToDoc() {
        withModal([] { FormGoToDoc->Ask(GoToRequest{250, 17}); }, [this](QWidget *m) { expectSeen(m); });
    }

    // A long name in a deep folder.
    void changeNameFile_data() { screens(); }
    void changeNameFile() {
        const QString folder = m_home->dir(QStringLiteral("lib/") + QString(6, QLatin1Char('x')) +
                                           QStringLiteral("/Очень длинное название книги, издательство, год"));
        const QString name = QStringLiteral("Очень_длинное_имя_файла_без_пробелов_").repeated(3) + QStringLiteral(".pdf");
        withModal([&] { FormChangeNameFile->Ask(NameFileRequest{folder, name}); },
                  [this](QWidget *m) { expectSeen(m); });
    }

    void bestName_data() { screens(); }
    void bestName() {
        QStringList entries;
        for (int i = 0; i < 30; ++i)
            entries << QStringLiteral("Автор %1. Очень длинное название книги о многом, издание второе, дополненное").arg(i);
        withModal([&] { FormBN->Ask(BestNameRequest{entries, m_home->file("docs/a.pdf")}); },
                  [this](QWidget *m) { expectSeen(m); });
    }

    // The window of a long move, over the main window; a file name without a blank.
    void progress_data() { screens(); }
    void progress() {
        BusyProgress box(m_fixture->w(), BusyProgress::Form::OverParent);
        box.start(QStringLiteral("Перенос файла ") + QStringLiteral("Очень_длинное_имя_файла_без_пробелов_").repeated(4) +
                      QStringLiteral(".djvu"),
                  0);
        QTRY_VERIFY(box.isVisible());
        expectSeen(&box);
        box.finish();
    }

    // The question asked when the library has the book under another name.
    void sameBook_data() { screens(); }
    void sameBook() {
        Desktop::InstallRecorder(nullptr);
        const QString there = m_home->path() + QStringLiteral("lib/Очень длинное название книги, которое уже есть в библиотеке, том 2");
        withModal(
            [&] {
                Desktop::AskChoice(
                    QStringLiteral("Эта книга, похоже, уже есть в библиотеке:\n%1\n\nПоложить файл в эту папку (Enter), "
                                   "создать новую папку «%2» (F2) или вернуться к выбору имени (Esc)?")
                        .arg(there, QStringLiteral("Очень длинное название книги, том 2")),
                    {QStringLiteral("В эту папку (Enter)"), QStringLiteral("Создать новую (F2)"), QStringLiteral("Назад (Esc)")},
                    {QString(), QStringLiteral("F2"), QString()}, m_fixture->w());
            },
            [this](QWidget *m) { expectSeen(m); });
        Desktop::InstallRecorder(&m_fixture->ui);
    }

private:
    NewBookRequest newBookRequest() const {
        NewBookRequest r;
        r.fullNameFile = m_home->file("docs/a book.pdf");
        r.subDirFile = QStringLiteral("/");
        r.nameFileInBook = QStringLiteral("a book.pdf");
        const QString root = m_home->dir("lib");
        for (int i = 0; i < 5; ++i)
            m_home->dir(QStringLiteral("lib/Книга %1").arg(i));
        r.roots = QStringList{root, m_home->dir("lib2")};
        r.speedHeight = m_fixture->w()->height();
        for (int i = 0; i < 7; ++i) {
            NameProposal p;
            p.root = root;
            p.folder = QStringLiteral("Очень длинное предложенное название книги номер %1, издательство, год").arg(i);
            p.source = NameSource::FileName;
            p.sources = 1u << int(NameSource::FileName);
            r.proposals.list << p;
        }
        return r;
    }
};

int main(int argc, char **argv) {
    // The two screens, side by side.
    QTemporaryDir dir;
    if (!UseOffscreenScreens(dir, R"([
        {"name": "1280x1024@2", "x": 0, "y": 0, "width": 640, "height": 512, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2},
        {"name": "1024x600@1", "x": 640, "y": 0, "width": 1024, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ])"))
        return 1;
    QApplication app(argc, argv);
    TestFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_fit.moc"
