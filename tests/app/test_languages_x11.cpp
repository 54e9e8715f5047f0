// The real program picks its language from the locale: started with LANG of each
// language (LANGUAGE, LC_ALL and LC_MESSAGES unset), the window its hot key opens has its caption
// in that language.
#include "tests/common/TestDir.h"
#include "tests/common/XTools.h"
#include "tests/common/XvfbMain.h"

#include <QProcess>
#include <QRegularExpression>

class TestLanguagesX11 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void locale_data() {
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("newBookCaption");  // the New-book dialog's, as a pattern
        QTest::newRow("en_US") << "en_US.UTF-8" << "^New Book";
        QTest::newRow("ru_RU") << "ru_RU.UTF-8" << "^Создание новой книги";
        QTest::newRow("de_DE: English") << "de_DE.UTF-8" << "^New Book";
    }
    void locale() {
        QFETCH(QString, lang);
        QFETCH(QString, newBookCaption);

        TestDir home, docs;
        docs.file("a.pdf", "not much of a document\n");
        home.file("ops.txt", "EditExt.Text=*.pdf\r\n");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LANGUAGE");
        env.remove("LC_ALL");
        env.remove("LC_MESSAGES");
        env.insert("LANG", lang);
        env.insert("QT_QPA_PLATFORM", "xcb");
        QProcess app;
        app.setProcessEnvironment(env);
        app.start(qEnvironmentVariable("TOMESIFTER_BIN"), {"--home", home.path(), docs.path()});
        QVERIFY(app.waitForStarted());
        // The folder's document is shown; Shift+* files it and opens the New-book dialog.
        const QString main = XTools::waitForWindow("^Tomesifter \\[1,1\\]");
        QVERIFY(!main.isEmpty());
        XTools::focus(main);
        XTools::key("shift+KP_Multiply");
        // Found among the program's windows by name: xdotool's own search by name does
        // not see Cyrillic names.
        const QRegularExpression caption(newBookCaption);
        QString dialog;
        QStringList names;
        const bool shown = QTest::qWaitFor([&] {
            names.clear();
            for (const QString &id : XTools::windowsOf(app.processId())) {
                names << XTools::windowName(id);
                if (caption.match(names.last()).hasMatch())
                    dialog = id;
            }
            return !dialog.isEmpty();
        }, 15000);
        QVERIFY2(shown, qPrintable("no window titled " + newBookCaption + ", only: " + names.join(" | ")));
        XTools::focus(dialog);
        XTools::key("Escape");
        QTRY_COMPARE(XTools::windowsOf(app.processId()).size(), 1);
        XTools::focus(main);
        XTools::key("Escape");
        QVERIFY(app.waitForFinished(15000));
        QCOMPARE(app.exitCode(), 0);
    }
};

TOME_XVFB_MAIN(TestLanguagesX11)
#include "test_languages_x11.moc"
