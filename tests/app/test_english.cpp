// The English interface: with the built English catalogue installed, the wrapped texts of
// each unit come out in English. A text wrapped under another context than the one its
// translation was made for stays Russian here.
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "browse/UnitGoToDoc.h"
#include "fileops/JournalAhead.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/BookName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/FileErrors.h"
#include "platform/FileMove.h"
#include "platform/MessageTexts.h"
#include "textmatch/NameRules.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageBasics.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTranslator>
#include <QtTest>

#include <cerrno>
#include <memory>

// The tests share one translator, one home folder and one set of windows, made once in
// initTestCase and taken down in cleanupTestCase. Texts that stand still are gathered as rows and
// compared in texts; those set by an action are provoked in textsWhileRunning and read from the
// window or the fixture's recorder; helpPages looks only at the built-in resources. Since the
// windows are shared, a test that changes them is seen by those after it.
class TestEnglish : public QObject {
    Q_OBJECT
    QTranslator m_english;
    // Declared before m_app so that the folder outlives the windows that use it, also when the
    // members are destroyed without cleanupTestCase.
    std::unique_ptr<TestDir> m_home;
    std::unique_ptr<MainWindowFixture> m_app;

private Q_SLOTS:
    void initTestCase() {
        // The path of the catalogue comes from the build. A failed load stops the run here, as
        // otherwise the texts would all stay Russian and fail one by one without saying why.
        QVERIFY2(m_english.load(QStringLiteral(TOMESIFTER_EN_QM)), TOMESIFTER_EN_QM);
        QVERIFY(QCoreApplication::installTranslator(&m_english));
        // The windows set their texts as they are made: after the catalogue.
        m_home = std::make_unique<TestDir>();
        m_app = std::make_unique<MainWindowFixture>(m_home->path());
    }

    // The windows go first: removing a translator sends a language change to the windows still
    // there, and these should not be given new texts while being taken down.
    void cleanupTestCase() {
        m_app.reset();
        QCoreApplication::removeTranslator(&m_english);
    }

    // The texts are made here, while the rows are built, so the catalogue has to be installed by
    // then; initTestCase runs before this. texts itself only compares two finished strings.
    void texts_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("english");

        QTest::newRow("FileErrors: reason") << SystemReason(EACCES) << "permission denied";
        QTest::newRow("FileErrors: target exists")
            << SystemReason(EEXIST) << "a file with this name already exists in the target folder";
        // An error without wording of its own is shown by its symbol and number, so the reader
        // still has something to look up.
        QTest::newRow("FileErrors: unknown number") << SystemReason(EDOM) << "system error EDOM (33)";
        QTest::newRow("FileErrors: reason line") << ReasonLine(QStringLiteral("x")) << "Reason: x.";
        // The two Russian forms each have the English singular and plural.
        QTest::newRow("FileErrors: 1 byte") << BytesCount(1) << "1 byte";
        QTest::newRow("FileErrors: 3 bytes (байта)") << BytesCount(3) << "3 bytes";
        // In Russian 21 takes the same form of the word as 1, in English it takes the plural. An
        // English text chosen by the Russian form would give "21 byte".
        QTest::newRow("FileErrors: 21 bytes (байт)") << BytesCount(21) << "21 bytes";
        QTest::newRow("FileMove: not a file")
            << MoveFailureReason(MoveFailure{EINVAL, MoveFailure::Step::NotAFile})
            << "Reason: it is not a regular file.";
        // The step decides the sentence and the error number only fills the brackets: the same
        // EACCES alone gives "permission denied" in the first row.
        QTest::newRow("FileMove: source kept")
            << MoveFailureReason(MoveFailure{EACCES, MoveFailure::Step::RemoveSource})
            << "Reason: the file was copied, but the original cannot be removed (permission denied); "
               "the copy was deleted and the file stays where it was.";
        QTest::newRow("MessageTexts") << MessageTexts::NotAnInteger(QStringLiteral("x1"))
                                      << "'x1' is not a valid integer value";
        // 130 Cyrillic letters of 2 bytes each make 260 bytes, 5 over the limit of 255. The name
        // is quoted by its first 40 and last 15 characters, so the message stays short however
        // long the name is.
        QTest::newRow("NameRules: file name")
            << NameTooLongReason(QString(130, QChar(0x0416)), false)
            << QStringLiteral("Reason: the file name “%1…%2” is too long: 260 bytes in UTF-8, 5 bytes over the "
                              "limit of 255 (a Cyrillic letter takes 2 bytes, a Latin letter 1).")
                   .arg(QString(40, QChar(0x0416)), QString(15, QChar(0x0416)));
        QTest::newRow("PageBasics") << OpenFailureText(OpenFailure::Damaged) << "The file is damaged or cannot be read.";
        QTest::newRow("BookName: caption") << NameLengthsCaption(QString(), "x", "y.pdf") << "New Book";
        // The full path is /r/ab/c.pdf: 2 characters for the root, 2 for the name, 5 for the file
        // and 2 separators make 11. With an empty root, as in the row before, the caption has no
        // lengths.
        QTest::newRow("BookName: caption with lengths")
            << NameLengthsCaption(QStringLiteral("/r"), QStringLiteral("ab"), QStringLiteral("c.pdf"))
            << "New Book — name: 2 characters, full path: 11 characters";

        QTest::newRow("FormGoToDoc: caption") << FormGoToDoc->windowTitle() << "Go to Document";
        QTest::newRow("FormGoToDoc: button") << Child<QPushButton>(FormGoToDoc, "ButtonGoTo")->text() << "Go to Document";
        QTest::newRow("FormSpeedDir: caption") << FormSpeedDir->windowTitle() << "Root Folders";
        QTest::newRow("FormChangeNameFile: caption")
            << FormChangeNameFile->windowTitle() << "Rename the File (path and name together must be shorter than 255)";
        QTest::newRow("FormChangeNameFile: button")
            << Child<QPushButton>(FormChangeNameFile, "ButtonOk")->text() << "&OK";
        QTest::newRow("FormHelpNewBook: caption") << FormHelpNewBook->windowTitle() << "New Book Help";
        const QStringList help =
            Child<QPlainTextEdit>(FormHelpNewBook, "MemoHelp")->toPlainText().split(QLatin1Char('\n'));
        QTest::newRow("FormHelpNewBook: first line") << help.value(0) << " Choose a root folder.";
        // The count guards the layout of the help text: a translation that joins or splits a line
        // changes it. It is turned into a string because both columns hold strings.
        QTest::newRow("FormHelpNewBook: lines kept") << QString::number(help.size()) << "71";
        // The line is found by its key, not by its place. If none matches, indexOf gives -1 and
        // value(-1) an empty string, so the row fails with a plain comparison instead of reading
        // outside the list.
        QTest::newRow("FormHelpNewBook: a key line")
            << help.value(help.indexOf(QRegularExpression("^ Shift\\+F4 - .*"))) << " Shift+F4 - into the book list (search results), choosing its first line";
        // This is the caption before the window is first shown; textsWhileRunning checks the one
        // with the document's path in it.
        QTest::newRow("FormBN: caption before a document") << FormBN->windowTitle() << "Choose the Best Name";
        QTest::newRow("FormBN: button") << Child<QPushButton>(FormBN, "ButtonNo")->text() << "&Cancel";

        TFormTomesifter *w = m_app->w();
        QTest::newRow("FormTomesifter: Options label") << LabelDir(w)->text() << "Documents folder:";
        QTest::newRow("FormTomesifter: Browse") << BitBtnGetDir(w)->text() << "Browse...";
        QTest::newRow("FormTomesifter: strip hint") << SpeedButtonDelFile(w)->toolTip() << "Delete the file";
        QTest::newRow("FormTomesifter: accessible name")
            << SpeedButtonNewDoc(w)->accessibleName() << "Open the New Book window";
        QTest::newRow("FormTomesifter: ISBN button hint")
            << SpeedButtonShISBN(w)->toolTip() << "Look the book's name up in the ISBN database";
        QTest::newRow("FormTomesifter: Load Database") << ButtonLoadInMem(w)->text() << "Load Database";
        // The version is put in from the build's own definition, so a new version needs no change
        // here.
        QTest::newRow("FormTomesifter: about, with its version")
            << LabelAbout(w)->text()
            << QStringLiteral("Tomesifter %1 — sorts e-books into the folders of your library.")
                   .arg(QStringLiteral(TOMESIFTER_VERSION));
        QTest::newRow("FormNewBook: button")
            << Child<QPushButton>(FormNewBook, "ButtonOk")->text() << "C&reate the Book Folder and Move the File";
        QTest::newRow("FormNewBook: bytes") << Child<QLabel>(FormNewBook, "LabelBytes")->text() << "0/255 bytes";
        QTest::newRow("JournalAhead: line break")
            << LineBreakReason()
            << "Reason: the path contains a line break (CR or LF), which cannot be written to the restore "
               "journal; rename the file.";
    }
    void texts() {
        QFETCH(QString, shown);
        QFETCH(QString, english);
        QCOMPARE(shown, english);
    }

    // Texts set while the program runs: captions, pickers and messages.
    void textsWhileRunning() {
        // The recorder belongs to the shared fixture and may hold entries from earlier, so both
        // lists are emptied before they are compared whole.
        Desktop::Recorder &ui = m_app->ui;
        ui.messages.clear();
        ui.captions.clear();

        // Showing the window is what puts the document into its caption, so the text can only be
        // checked between show and hide.
        FormBN->show();
        QCOMPARE(FormBN->windowTitle(), QStringLiteral("Choose the Best Name for %1").arg(FormBN->DocumentPath()));
        FormBN->hide();

        Child<QLineEdit>(FormGoToDoc, "EditNom")->setText(QStringLiteral("1x"));
        Child<QPushButton>(FormGoToDoc, "ButtonGoTo")->click();
        QCOMPARE(ui.messages, QStringList{"The document number may contain digits only."});

        Child<QPushButton>(m_app->w(), "BitBtnGetDir")->click();
        Child<QPushButton>(m_app->w(), "ButtonAddDir")->click();
        // One caption for each click, in the order of the clicks, so two pickers with exchanged
        // titles would fail too.
        QCOMPARE(ui.captions, (QStringList{"Choose a Folder", "Choose a Root Folder"}));

        // Emptied again, as the message of the go-to dialog is still in the list and the next
        // comparison expects a single entry.
        ui.messages.clear();
        Child<QPushButton>(FormNewBook, "ButtonOk")->click();
        QCOMPARE(ui.messages, QStringList{"Choose the root folder to file the document into."});

        DocumentViewer viewer;
        viewer.Navigate(m_home->path() + QStringLiteral("none.pdf"));
        // The notice may come after Navigate has returned, so the check is repeated until it is
        // there or the time is up.
        QTRY_VERIFY(viewer.ShowsNotice());
        // The file does not exist in the home folder. The notice has the general sentence, the
        // reason and the bare file name, without its folder.
        QCOMPARE(viewer.NoticeText(), QStringLiteral("This file cannot be shown here.\nFile not found.\n\nnone.pdf"));
        QCOMPARE(Child<QPushButton>(&viewer, "ButtonOpenExternally")->text(),
                 QStringLiteral("Open with the Default Application"));
    }

    // Both help pages are built in, and every picture the English one shows is there too.
    void helpPages() {
        QFile russian(QStringLiteral(":/help/HELPMAIN"));
        QVERIFY(russian.open(QIODevice::ReadOnly));
        QFile english(QStringLiteral(":/help/HELPMAIN_en"));
        QVERIFY(english.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(english.readAll());
        QVERIFY(page.contains(QStringLiteral("<title>Tomesifter — user guide</title>")));
        static const QRegularExpression picture(QStringLiteral("<img src=\"([^\"]+)\""));
        int pictures = 0, inEnglish = 0;
        // The loop header counts the pictures and the body those whose name ends in "_en", a bool
        // added as 0 or 1. Resource names here have no file extension, so the ending is the
        // language mark itself.
        for (auto it = picture.globalMatch(page); it.hasNext(); ++pictures) {
            const QString name = it.next().captured(1);
            QVERIFY2(QFile::exists(QStringLiteral(":/help/") + name), qPrintable(name));
            inEnglish += name.endsWith(QLatin1String("_en"));
        }
        // The exact number also catches a pattern that no longer matches the page's markup, when
        // the loop would check nothing and pass. A picture added to or taken from the English page
        // needs this number changed.
        QCOMPARE(pictures, 15);
        // The four tabs are pictured in English; the strip buttons have no words to translate.
        QCOMPARE(inEnglish, 4);
    }
};

QTEST_MAIN(TestEnglish)
#include "test_english.moc"
