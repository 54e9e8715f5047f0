// Under a real X server: documents are filed with keys only, function keys and Enter,
// whose key symbols are the same in every keyboard layout; a caption's Cyrillic
// accelerator acts on the key symbol a Cyrillic layout gives.
#include "../common/TestDir.h"
#include "../common/XTools.h"
#include "../common/XvfbMain.h"

#include <QProcess>

class TestNewBookKeysX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fileWithKeysOnly_data() {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("keys");  // after Shift+keypad*, in the New-book dialog
        QTest::addColumn<QString>("landed");    // under the root
        const QString stroustrup = QStringLiteral("Язык программированя С++ Страуструп.pdf");
        const QString existing = QStringLiteral("Страуструп Б. - Язык программирования C++/");
        // F1 the root, F10 the file name, F12 the fuzzy search, Shift+F4 into its
        // results, Enter takes the first, Enter files.
        const QStringList fuzzy{"F1", "F10", "F12", "shift+F4", "Return", "Return"};
        QTest::newRow("the file name") << "Физика.pdf" << QStringList{"F1", "F10", "Return"}
                                       << QStringLiteral("Физика/Физика.pdf");
        QTest::newRow("the existing folder") << stroustrup << fuzzy << existing + stroustrup;
        // Alt with "ф", the symbol of the Cyrillic layout: "Имя &файла".
        QTest::newRow("the accelerator of Имя &файла")
            << "Физика.pdf" << QStringList{"F1", "alt+Cyrillic_ef", "Return"} << QStringLiteral("Физика/Физика.pdf");
    }
    void fileWithKeysOnly() {
        QFETCH(QString, document);
        QFETCH(QStringList, keys);
        QFETCH(QString, landed);
        TestDir home, docs, root;
        docs.file(document, "not much of a document\n");
        root.dir(QStringLiteral("Страуструп Б. - Язык программирования C++"));
        home.file("ops.txt", ("EditDir.Text=" + docs.path().chopped(1) + "\r\nEditExt.Text=*.pdf\r\nLastViewFile=0\r\n")
                                 .toUtf8());
        home.file("baza.Dir", (root.path().chopped(1) + "\r\n").toUtf8());

        QProcess app;
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path(), "--lang", "ru", docs.path()});
        QVERIFY(app.waitForStarted());
        const QString main = XTools::waitForWindow("^Tomesifter \\[1,1\\]");
        QVERIFY(!main.isEmpty());
        XTools::focus(main);
        XTools::key("shift+KP_Multiply");
        QString dialog;
        QVERIFY(QTest::qWaitFor([&] {
            for (const QString &id : XTools::windowsOf(app.processId()))
                if (XTools::windowName(id).startsWith(QStringLiteral("Создание новой книги")))
                    dialog = id;
            return !dialog.isEmpty();
        }, 15000));
        XTools::focus(dialog);
        for (const QString &key : keys) {
            XTools::key(key);
            QTest::qWait(key == QLatin1String("F12") ? 1500 : 400);  // the search runs meanwhile
        }
        QTRY_VERIFY_WITH_TIMEOUT(root.exists(landed), 10000);
        QVERIFY(!docs.exists(document));
        XTools::focus(main);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
    }
};

TOME_XVFB_MAIN(TestNewBookKeysX11)
#include "tst_newbook_keys_x11.moc"
