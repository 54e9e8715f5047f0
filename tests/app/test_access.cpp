// What a screen reader and the keyboard find in every window: the accessibility tree of
// each window (every tab of the main window) has a name for every control, and Tab
// walks the controls in reading order.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"

#include "browse/UnitGoToDoc.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/BusyProgress.h"

#include <QAccessible>
#include <QApplication>
#include <QtTest>

namespace {

// The roles of what a user works with; each must be told by name.
bool isControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ComboBox:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::ProgressBar:
    case QAccessible::PageTab:
        return true;
    default:
        return false;
    }
}

QString describe(QAccessibleInterface *a) {
    QString name = a->object() ? a->object()->objectName() : QString();
    if (name.isEmpty() && a->object())
        name = QString::fromLatin1(a->object()->metaObject()->className());
    return name + QStringLiteral(" (role %1)").arg(int(a->role()));
}

// Every shown control under a, recursively, that has no name in words.
void nameless(QAccessibleInterface *a, QStringList &out) {
    if (!a || a->state().invisible)
        return;
    const QAccessible::Role role = a->role();
    // A name says something in words: "?" does not.
    const QString name = a->text(QAccessible::Name);
    if (isControl(role) && std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
        out << describe(a) + QStringLiteral(" «%1»").arg(name);
    // The items of a list, a table or a text are its data, named by their own texts.
    if (role == QAccessible::List || role == QAccessible::Table || role == QAccessible::Tree ||
        role == QAccessible::EditableText || role == QAccessible::ScrollBar)
        return;
    for (int i = 0; i < a->childCount(); ++i)
        nameless(a->child(i), out);
}

QStringList namelessIn(QWidget *window) {
    QStringList out;
    nameless(QAccessible::queryAccessibleInterface(window), out);
    return out;
}

QString nameOf(const QWidget *w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// The controls Tab reaches, in the order it reaches them, from the first one in reading
// order: a control entirely above the one before it in the same column, or entirely
// left of it in the same row, goes back against the reading order.
QStringList tabAgainstReading(QWidget *window) {
    QList<QWidget *> chain;
    QWidget *w = window;
    do {
        w = w->nextInFocusChain();
        if (w != window && w->isVisibleTo(window) && w->isEnabled() && w->window() == window &&
            (w->focusPolicy() & Qt::TabFocus) && !chain.contains(w))
            chain << w;
    } while (w != window);
    if (chain.isEmpty())
        return {};
    auto rectOf = [window](const QWidget *c) { return QRect(c->mapTo(window, QPoint(0, 0)), c->size()); };
    // Start from the control at the top left: the cycle may be entered anywhere.
    qsizetype first = 0;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect r = rectOf(chain[i]), f = rectOf(chain[first]);
        if (r.top() < f.top() || (r.top() == f.top() && r.left() < f.left()))
            first = i;
    }
    std::rotate(chain.begin(), chain.begin() + first, chain.end());
    QStringList faults;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        const QRect a = rectOf(chain[i - 1]), b = rectOf(chain[i]);
        const bool sameColumn = b.left() <= a.right() && a.left() <= b.right();
        const bool sameRow = b.top() <= a.bottom() && a.top() <= b.bottom();
        if ((sameColumn && b.bottom() < a.top()) || (sameRow && !sameColumn && b.right() < a.left()))
            faults << nameOf(chain[i - 1]) + QStringLiteral(" → ") + nameOf(chain[i]);
    }
    return faults;
}

}  // namespace

class TestAccess : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDir> m_home;
    std::unique_ptr<MainWindowFixture> m_fixture;

    // Each window as a user meets it: shown, laid out, the New-book dialog with proposals.
    QWidget *shown(const QString &name, int tab) {
        TFormTomesifter *w = m_fixture->w();
        QWidget *window = nullptr;
        if (name == QLatin1String("FormTomesifter")) {
            w->resize(1000, 700);
            PageControlAll(w)->setCurrentIndex(tab);
            window = w;
        } else if (name == QLatin1String("FormNewBook")) {
            NewBookRequest r;
            r.roots = QStringList{m_home->dir("lib")};
            NameProposal p;
            p.folder = QStringLiteral("Книга");
            r.proposals.list << p;
            // Filled as Ask fills it, without waiting in it.
            QTimer::singleShot(0, FormNewBook, [] { FormNewBook->hide(); });
            FormNewBook->Ask(r);
            window = FormNewBook;
        } else if (name == QLatin1String("BusyProgress")) {
            // Running as long as the test looks (the main window takes it along).
            auto *box = new BusyProgress(w, BusyProgress::Form::OverParent);
            box->start(QStringLiteral("Перенос файла a.pdf"), 0);
            if (!QTest::qWaitFor([box] { return box->isVisible(); }))
                qFatal("the progress window never appeared");
            window = box;
        } else {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->objectName() == name)
                    window = top;
        }
        if (!window)
            qFatal("no window %s", qPrintable(name));
        window->show();
        if (!QTest::qWaitForWindowExposed(window))
            qFatal("%s not shown", qPrintable(name));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return window;
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<TestDir>();
        m_fixture = std::make_unique<MainWindowFixture>(m_home->path());
    }
    void cleanup() {
        m_fixture.reset();
        m_home.reset();
    }

    void windows_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("tab");
        for (int tab : {0, 1, 2, 3, 5})
            QTest::addRow("main window, tab %d", tab) << QStringLiteral("FormTomesifter") << tab;
        for (const char *name : {"FormNewBook", "FormHelpNewBook", "FormSpeedDir", "FormGoToDoc",
                                 "FormChangeNameFile", "FormBN", "BusyProgress"})
            QTest::newRow(name) << QString::fromLatin1(name) << -1;
    }
    void windows() {
        QFETCH(QString, window);
        QFETCH(int, tab);
        QWidget *w = shown(window, tab);
        const QStringList unnamed = namelessIn(w);
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("no name: ") + unnamed.join(QStringLiteral(", "))));
        const QStringList back = tabAgainstReading(w);
        QVERIFY2(back.isEmpty(), qPrintable(QStringLiteral("Tab goes back: ") + back.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccess)
#include "test_access.moc"
