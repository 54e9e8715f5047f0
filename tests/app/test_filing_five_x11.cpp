// The real program files five everyday documents with Shift+keypad* and Enter alone: the
// New-book dialog opens on the right book folder in the right root, and Enter files.
//
// The library is the demo's (scripts/make-demo.py --filing), with the program in Russian:
//   library/Книги     Пушкин А.С. - Стихотворения, Толстой Л.Н. - Война и мир,
//                     Чехов А.П. - Повести, Страуструп Б. - Язык программирования C++,
//                     Кнут Д. - Искусство программирования. Том 2
//   library/Журналы   Радио 1984, Радио 1985, Радио 1986, Техника молодежи 1959,
//                     Наука и жизнь 1971
//   isbn.txt          the ISBN database the settings name (not loaded by hand)
//   inbox             the five documents, in the order of the list:
//     scan0093.pdf    ISBN 5-7989-0127-0 on its second page; the database's record reads
//                     "Страуструп Б. Язык программирования C++ 2000г. 991с. ISBN ...", and
//                     the book has its folder: it goes there, no second folder beside it;
//     scan0107.pdf    its ".NameBook" names "Кнут Д. - Искусство программирования. Том 1"
//                     first: a new folder, not volume 2's, and not Страуструп's, which shares
//                     the word "программирования" with it;
//     Кормен Т. - Алгоритмы. Построение и анализ.pdf   its file name is the title: a new
//                     folder of that name;
//     Язык программированя С++ Страуструп.pdf   misspelt, in another order and with a
//                     Cyrillic С: Страуструп's folder;
//     Radio_1985_10.djvu   "Радио 1985" under Журналы, not 1984 or 1986.
// Each row files one document; a row whose document is not on screen (an earlier one was
// not filed, or the row runs alone) starts the program afresh with the documents before it
// put aside.
#include "tests/common/TestDir.h"
#include "tests/common/XTools.h"
#include "tests/common/XvfbMain.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

namespace {
const QString kNewBookCaption = QStringLiteral("Создание новой книги");

// Every book folder under the library's roots, as "root/folder".
QSet<QString> bookFolders(const QString &library) {
    QSet<QString> out;
    for (const QString &root : QDir(library).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString &book : QDir(library + root).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            out << root + QLatin1Char('/') + book;
    return out;
}

// Where a file of that name lies under the folder, as paths below it.
QStringList whereIs(const QString &folder, const QString &name) {
    QStringList out;
    QDirIterator it(folder, {name}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next().mid(folder.size());
    return out;
}
}  // namespace

class TestFilingFiveX11 : public QObject {
    Q_OBJECT
    TestDir m_scratch;
    QString m_home, m_library, m_inbox;
    QStringList m_order;  // the documents in the order of the list
    QProcess m_app;
    QString m_main;  // the main window

    QStringList otherWindows() {
        QStringList out = XTools::windowsOf(m_app.processId());
        out.removeAll(m_main);
        return out;
    }
    QString windowNames(const QStringList &ids) {
        QStringList names;
        for (const QString &id : ids)
            names << '"' + XTools::windowName(id) + '"';
        return names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    }
    bool showing(const QString &file) {
        return !m_main.isEmpty() && XTools::windowName(m_main).endsWith(QLatin1Char('/') + file);
    }
    void stop() {
        if (m_app.state() != QProcess::NotRunning) {
            m_app.kill();
            m_app.waitForFinished(10000);
        }
        m_main.clear();
    }
    // The program shows the document: started afresh, when it does not, with the
    // documents before it put aside, so that it is the first of the list.
    bool show(const QString &file) {
        if (m_app.state() == QProcess::Running && QTest::qWaitFor([&] { return showing(file); }, 5000))
            return true;
        stop();
        QDir().mkpath(m_scratch("aside"));
        for (const QString &before : m_order.mid(0, m_order.indexOf(file)))
            for (const QString &f : {before, before + QStringLiteral(".NameBook")})
                if (QFileInfo::exists(m_inbox + f))
                    QFile::rename(m_inbox + f, m_scratch("aside/") + f);
        // Started on the documents folder, the program shows the first of its documents.
        m_app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", m_home, "--lang", "ru", m_inbox});
        if (!m_app.waitForStarted())
            return false;
        m_main = XTools::waitForWindow(QStringLiteral("^Tomesifter"));
        return QTest::qWaitFor([&] { return showing(file); }, 15000);
    }
    // The New-book dialog of the program, waited for.
    QString newBookDialog(int timeoutMs) {
        QString found;
        (void)QTest::qWaitFor([&] {
            for (const QString &id : otherWindows())
                if (XTools::windowName(id).startsWith(kNewBookCaption))
                    found = id;
            return !found.isEmpty();
        }, timeoutMs);
        return found;
    }

private Q_SLOTS:
    void initTestCase() {
        QProcess make;
        make.start(QStringLiteral("python3"),
                   {QStringLiteral(TOMESIFTER_SOURCE_DIR "/scripts/make-demo.py"), m_scratch.path(), "--filing"});
        QVERIFY(make.waitForFinished(60000));
        QVERIFY2(make.exitCode() == 0, make.readAllStandardError().constData());
        m_home = QString::fromUtf8(make.readAllStandardOutput()).trimmed();
        m_library = m_scratch("library/");
        m_inbox = m_scratch("inbox/");
        QDir inbox(m_inbox);
        // The list's order: the PDFs, then the DjVus, each by name ignoring letter case.
        for (const char *mask : {"*.pdf", "*.djvu"})
            m_order << inbox.entryList({mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    }
    void cleanupTestCase() { stop(); }

    void fileWithTwoKeys_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("folder");
        QTest::newRow("ISBN in its pages") << "scan0093.pdf" << "Книги" << "Страуструп Б. - Язык программирования C++";
        QTest::newRow(".NameBook") << "scan0107.pdf" << "Книги" << "Кнут Д. - Искусство программирования. Том 1";
        QTest::newRow("file name is the title") << "Кормен Т. - Алгоритмы. Построение и анализ.pdf" << "Книги"
                                                << "Кормен Т. - Алгоритмы. Построение и анализ";
        QTest::newRow("misspelt existing folder") << "Язык программированя С++ Страуструп.pdf" << "Книги"
                                                  << "Страуструп Б. - Язык программирования C++";
        QTest::newRow("magazine issue") << "Radio_1985_10.djvu" << "Журналы" << "Радио 1985";
    }
    void fileWithTwoKeys() {
        QFETCH(QString, file);
        QFETCH(QString, root);
        QFETCH(QString, folder);
        QVERIFY2(m_order.contains(file), qPrintable(file + " is not among the documents made"));
        QVERIFY2(show(file), qPrintable("the program does not show " + file + "; its window: " + windowNames({m_main})));
        const QSet<QString> before = bookFolders(m_library);

        // Shift+keypad*. The proposals are gathered in the background once the document is
        // on screen, the ISBN database loads in the background at start: the dialog's
        // caption tells when its name and root are the expected ones (the lengths of the
        // name and of the whole path). A dialog that opened before that and is not filled
        // while open is closed and opened once more.
        const QString rootPath = m_library + root;
        const QString wanted = QStringLiteral("Дл.им.книги-%1 сим. Полная длина-%2 сим.")
                                   .arg(folder.size())
                                   .arg(rootPath.size() + 1 + folder.size() + 1 + file.size());
        QString dialog, caption;
        for (int attempt = 0; attempt < 2; ++attempt) {
            if (!dialog.isEmpty()) {
                XTools::press(QStringLiteral("Escape"));
                (void)QTest::qWaitFor([&] { return otherWindows().isEmpty(); }, 5000);
            }
            XTools::focus(m_main);
            XTools::press(QStringLiteral("shift+KP_Multiply"));
            dialog = newBookDialog(10000);
            QVERIFY2(!dialog.isEmpty(), qPrintable("Shift+keypad* opened no New-book dialog for " + file +
                                                   "; windows open: " + windowNames(otherWindows())));
            if (QTest::qWaitFor([&] { return (caption = XTools::windowName(dialog)).contains(wanted); }, 3000))
                break;
        }

        // Enter, and the document leaves the documents folder, or the dialog closes and
        // nothing happens for a while.
        XTools::focus(dialog);
        XTools::press(QStringLiteral("Return"));
        QElapsedTimer closed;
        (void)QTest::qWaitFor([&] {
            if (!otherWindows().isEmpty())
                closed.invalidate();
            else if (!closed.isValid())
                closed.start();
            return closed.isValid() && (!QFileInfo::exists(m_inbox + file) || closed.elapsed() > 1500);
        }, 10000);
        const QStringList open = otherWindows();

        const QString expected = root + QLatin1Char('/') + folder + QLatin1Char('/') + file;
        const QStringList landed = whereIs(m_library, file);
        const QString said = QStringLiteral("\n   the dialog's caption at Enter: \"%1\"\n   windows open after Enter: %2")
                                 .arg(caption, windowNames(open));
        if (!open.isEmpty())
            stop();  // a window is still open: the next row starts the program afresh
        if (landed.isEmpty()) {
            stop();
            const QStringList elsewhere = whereIs(m_scratch.path(), file);
            QFAIL(qPrintable(QStringLiteral("%1 was not filed: it is in %2, expected in %3%4")
                                 .arg(file, elsewhere.isEmpty() ? QStringLiteral("no folder") : elsewhere.join(", "),
                                      expected, said)));
        }
        QVERIFY2(landed == QStringList{expected},
                 qPrintable(QStringLiteral("%1 landed in %2, expected in %3%4")
                                .arg(file, landed.join(QStringLiteral(" and ")), expected, said)));
        QVERIFY2(!QFileInfo::exists(m_inbox + file + QStringLiteral(".NameBook")),
                 qPrintable(file + ".NameBook stayed in the documents folder"));
        // No folder but the book's own was made, and that only when it was new.
        QSet<QString> made = bookFolders(m_library) - before;
        QSet<QString> wantMade;
        if (!before.contains(root + QLatin1Char('/') + folder))
            wantMade << root + QLatin1Char('/') + folder;
        QVERIFY2(made == wantMade, qPrintable(QStringLiteral("filing %1 made the book folders: %2")
                                                  .arg(file, QStringList(made.values()).join(QStringLiteral(", ")))));
        // The keyboard is back on the main window, so the next document takes the keys at
        // once (without a window manager nobody else gives it back).
        QVERIFY2(QTest::qWaitFor([&] { return XTools::xdotool({"getwindowfocus"}) == m_main; }, 3000),
                 qPrintable("after filing " + file + " the keyboard is not on the main window"));
    }
};

TOME_XVFB_MAIN(TestFilingFiveX11)
#include "test_filing_five_x11.moc"
