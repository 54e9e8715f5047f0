// Settings and persisted lists: reading ops.txt, writing it back, and the failures
// that must not stop start-up or lose the other files at exit.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "browse/BrowseController.h"
#include "newbook/FilingDefaults.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {
const QByteArray kNoFile = "<no ops.txt>";

QStringList items(const QListWidget *l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i)
        out << l->item(i)->text();
    return out;
}
}  // namespace

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void load_data() {
        QTest::addColumn<QByteArray>("ops");
        QTest::addColumn<QString>("dir");  // "@" stands for the program folder
        QTest::addColumn<QString>("razdel");
        QTest::addColumn<QString>("bookmarks");
        QTest::addColumn<int>("porog");
        QTest::addColumn<int>("sleep");
        QTest::addColumn<bool>("subDir");
        QTest::addColumn<bool>("findRazd");
        QTest::addColumn<int>("lastView");

        QTest::newRow("first run") << kNoFile << "@" << "_=" << "@Bookmarks.txt" << 100 << 500 << false << true << 0;
        QTest::newRow("empty file") << QByteArray() << "" << "" << "@Bookmarks.Txt" << 100 << 500 << false << true << -1;
        QTest::newRow("separator keeps its =")
            << QByteArray("EditRazdel.Text=_=\r\nLastViewFile=7\r\n") << "" << "_=" << "@Bookmarks.Txt" << 100 << 500 << false << true << 7;
        QTest::newRow("key in small letters, first line counts")
            << QByteArray("editdir.text=/a/\r\nEditDir.Text=/b/\r\n") << "/a/" << "" << "@Bookmarks.Txt" << 100 << 500 << false << true << -1;
        QTest::newRow("numbers brought into range")
            << QByteArray("SpinEditPorog.Value=5000\r\nSpinEditSleepDel.Value=-3\r\n") << "" << "" << "@Bookmarks.Txt" << 1000 << 0 << false << true << -1;
        QTest::newRow("check boxes 0, 1 and other")
            << QByteArray("CheckBoxSubDir.Checked=1\r\nCheckBoxFindRazdInNameFile.Checked=0\r\n") << "" << "" << "@Bookmarks.Txt" << 100 << 500 << true << false << -1;
        QTest::newRow("check box 2 leaves the default")
            << QByteArray("CheckBoxFindRazdInNameFile.Checked=2\r\n") << "" << "" << "@Bookmarks.Txt" << 100 << 500 << false << true << -1;
        QTest::newRow("windows-1251 file")
            << QByteArray("EditDir.Text=C:/\xca\xed\xe8\xe3\xe8/\r\nEditBookmarks.Text=b.txt\r\nLastViewFile=-1\r\n")
            << QString::fromUtf8("C:/Книги/") << "" << "@b.txt" << 100 << 500 << false << true << -1;
        // A relative bookmarks file is the program folder's, not the starting folder's.
        QTest::newRow("relative bookmarks")
            << QByteArray("EditBookmarks.Text=sub/bm.txt\r\n") << "" << "" << "@sub/bm.txt" << 100 << 500 << false << true << -1;
        QTest::newRow("absolute bookmarks kept")
            << QByteArray("EditBookmarks.Text=/x/bm.txt\r\n") << "" << "" << "/x/bm.txt" << 100 << 500 << false << true << -1;
        QTest::newRow("utf-8 file, lone LF ends")
            << QByteArray("EditDir.Text=/\xd0\x9a/\nSpinEditPorog.Value=7") << QString::fromUtf8("/К/") << "" << "@Bookmarks.Txt" << 7 << 500 << false << true << -1;
    }
    void load() {
        QFETCH(QByteArray, ops);
        QFETCH(QString, dir);
        QFETCH(QString, razdel);
        QFETCH(QString, bookmarks);
        QFETCH(int, porog);
        QFETCH(int, sleep);
        QFETCH(bool, subDir);
        QFETCH(bool, findRazd);
        QFETCH(int, lastView);
        TestDir home;
        if (ops != kNoFile)
            home.file("ops.txt", ops);
        MainWindowFixture f(home.path());
        auto at = [&home](QString s) { return s.replace(QLatin1Char('@'), home.path()); };
        TFormTomesifter *w = f.w();
        QCOMPARE(EditDir(w)->text(), at(dir));
        QCOMPARE(EditRazdel(w)->text(), razdel);
        QCOMPARE(EditBookmarks(w)->text(), at(bookmarks));
        QCOMPARE(SpinEditPorog(w)->value(), porog);
        QCOMPARE(SpinEditSleepDel(w)->value(), sleep);
        QCOMPARE(CheckBoxSubDir(w)->isChecked(), subDir);
        QCOMPARE(CheckBoxFindRazdInNameFile(w)->isChecked(), findRazd);
        // Never in ops.txt: no row changes it.
        QCOMPARE(CheckBoxProposals(w)->isChecked(), FilingDefaults::proposals);
        QCOMPARE(w->Browse->LastViewFile, lastView);
        // Never saved: the filter starts off and empty every run.
        QVERIFY(!CheckBoxFilter(w)->isChecked());
        QVERIFY(EditFilter(w)->text().isEmpty());
        QVERIFY(f.ui.messages.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("Tomesifter "));
    }

    // A first run saves the bookmarks file's full path, so that a later run started
    // from another folder still finds it.
    void firstRunSavesTheFullBookmarksPath() {
        TestDir home;
        { MainWindowFixture f(home.path()); }
        QVERIFY2(home.read("ops.txt").contains("\r\nEditBookmarks.Text=" + home("Bookmarks.txt").toUtf8() + "\r\n"),
                 home.read("ops.txt").constData());
    }

    void roundTrip() {
        TestDir home;
        home.file("ops.txt", "My.Own.Key=1\r\n");
        {
            MainWindowFixture f(home.path());
            TFormTomesifter *w = f.w();
            EditDir(w)->setText(QString::fromUtf8("/книги/中/"));
            EditExt(w)->setText("*.pdf;*.djvu");
            EDirToDel(w)->setText("/hold=x");
            EditRazdel(w)->setText("_=");
            EditNBazaISBN(w)->setText("/db.txt");
            SpinEditPorog(w)->setValue(250);
            SpinEditSleepDel(w)->setValue(0);
            CheckBoxSubDir(w)->setChecked(true);
            CheckBoxFindRazdInNameFile(w)->setChecked(false);
            // All on when nothing was saved; kept in ops2.txt, never in ops.txt.
            QVERIFY(CheckBoxProposals(w)->isChecked());
            QVERIFY(CheckBoxIsbnAtStart(w)->isChecked());
            QVERIFY(CheckBoxOcr(w)->isChecked());
            CheckBoxProposals(w)->setChecked(false);
            CheckBoxOcr(w)->setChecked(false);
            EditBookmarks(w)->setText("/bm.txt");
            w->Browse->LastViewFile = -1;
            for (const char *root : {"/lib/a", "", "/lib/b"})
                Roots(w).Append(QLatin1String(root));
            Journal(w).AddLine(QStringLiteral("/a;/b; 1.1.2026  10:00:00; СОРТИРОВКА ;").toUtf8());
        }
        QCOMPARE(home.read("ops.txt"),
                 QString::fromUtf8("EditDir.Text=/книги/中/\r\nEditExt.Text=*.pdf;*.djvu\r\nEDirToDel.Text=/hold=x\r\n"
                                   "EditRazdel.Text=_=\r\nEditNBazaISBN.Text=/db.txt\r\nSpinEditPorog.Value=250\r\n"
                                   "SpinEditSleepDel.Value=0\r\nCheckBoxSubDir.Checked=1\r\n"
                                   "CheckBoxFindRazdInNameFile.Checked=0\r\nEditBookmarks.Text=/bm.txt\r\nLastViewFile=-1\r\n")
                     .toUtf8());
        QCOMPARE(home.read("baza.Dir"), QByteArray("/lib/a\r\n\r\n/lib/b\r\n"));
        QCOMPARE(home.read("ops2.txt"), QByteArray("CheckBoxProposals.Checked=0\r\nCheckBoxIsbnAtStart.Checked=1\r\n"
                                                 "CheckBoxOcr.Checked=0\r\n"));
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QVERIFY(!CheckBoxProposals(w)->isChecked());
        QVERIFY(CheckBoxIsbnAtStart(w)->isChecked());
        QVERIFY(!CheckBoxOcr(w)->isChecked());
        QCOMPARE(EditDir(w)->text(), QString::fromUtf8("/книги/中/"));
        QCOMPARE(SpinEditPorog(w)->value(), 250);
        QVERIFY(!CheckBoxFindRazdInNameFile(w)->isChecked());
        QCOMPARE(w->Browse->LastViewFile, -1);
        QCOMPARE(items(ListBoxBazDir(w)), (QStringList{"/lib/a", "", "/lib/b"}));
        QCOMPARE(items(ListBoxRest(w)), QStringList{QString::fromUtf8("/a;/b; 1.1.2026  10:00:00; СОРТИРОВКА ;")});
        // An emptied list is written as an empty file and reads back empty.
        Roots(w).Clear();
        QVERIFY(w->SaveLists());
        QCOMPARE(home.read("baza.Dir"), QByteArray());
    }

    // Each of the program's files read line by line in either encoding and written
    // back at exit without damage: a line that could not be read keeps its bytes.
    void ownFilesLineByLine_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("shown");  // the list's entries, or EditDir's text
        QTest::addColumn<QByteArray>("writtenBack");  // the file after the exit begins so
        const QByteArray books = QString::fromUtf8("/Книги").toUtf8();
        QTest::newRow("baza.Dir, mixed")
            << "baza.Dir" << books + "\r\n/\xca\xed\r\n/\xca\xed\x98\r\n"
            << QStringList{"/Книги", "/Кн", QString::fromUtf8("/Кн\uFFFD")}
            << books + "\r\n" + QString::fromUtf8("/Кн").toUtf8() + "\r\n/\xca\xed\x98\r\n";
        QTest::newRow("RestoreList.txt, mixed")
            << "RestoreList.txt" << books + "/a;/h/a; x; СОРТИРОВКА ;\r\n/\xca\xed\x98;/h; x;\r\n"
            << QStringList{"/Книги/a;/h/a; x; СОРТИРОВКА ;", QString::fromUtf8("/Кн\uFFFD;/h; x;")}
            << books + "/a;/h/a; x; СОРТИРОВКА ;\r\n/\xca\xed\x98;/h; x;\r\n";
        QTest::newRow("ops.txt, a value with 0x98 kept while unchanged")
            << "ops.txt" << QByteArray("EditDir.Text=/\xca\xed\x98/\r\nEditExt.Text=*.\xef\r\n")
            << QStringList{QString::fromUtf8("/Кн\uFFFD/")}
            << QByteArray("EditDir.Text=/\xca\xed\x98/\r\nEditExt.Text=*.") + QString::fromUtf8("п").toUtf8() + "\r\n";
    }
    void ownFilesLineByLine() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, shown);
        QFETCH(QByteArray, writtenBack);
        TestDir home;
        home.file(file, bytes);
        {
            MainWindowFixture f(home.path());
            TFormTomesifter *w = f.w();
            if (file == "ops.txt")
                QCOMPARE(QStringList{EditDir(w)->text()}, shown);
            else
                QCOMPARE(items(file == "baza.Dir" ? ListBoxBazDir(w) : ListBoxRest(w)), shown);
        }
        QVERIFY2(home.read(file).startsWith(writtenBack), home.read(file).constData());
    }

    void badValuesAndUnreadableFilesDoNotStopStartUp() {
        TestDir home;
        home.file("ops.txt", "SpinEditPorog.Value=abc\r\nSpinEditSleepDel.Value=42\r\nLastViewFile=x1\r\n");
        home.dir("RestoreList.txt/cannot-read-a-folder");
        home.file("baza.Dir", "/lib\r\n");
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QCOMPARE(f.ui.messages.size(), 3);
        QCOMPARE(f.ui.messages[0], QStringLiteral("'abc' is not a valid integer value"));
        QCOMPARE(f.ui.messages[1], QStringLiteral("'x1' is not a valid integer value"));
        QVERIFY2(f.ui.messages[2].startsWith("Cannot open file \"" + home("RestoreList.txt") + "\""), qPrintable(f.ui.messages[2]));
        QCOMPARE(SpinEditPorog(w)->value(), 100);
        QCOMPARE(SpinEditSleepDel(w)->value(), 42);
        QCOMPARE(items(ListBoxBazDir(w)), QStringList{"/lib"});
        QCOMPARE(w->windowTitle(), QStringLiteral("Tomesifter "));
        QVERIFY(w->HotKeysBackend);
    }

    void unreadableSettingsFile() {
        TestDir home;
        home.dir("ops.txt/x");
        home.file("baza.Dir", "/lib\r\n");
        MainWindowFixture f(home.path());
        QCOMPARE(f.ui.messages.size(), 1);
        QVERIFY(f.ui.messages[0].startsWith("Cannot open file"));
        QCOMPARE(items(ListBoxBazDir(f.w())), QStringList{"/lib"});
    }

    void failedWritesAtExitAreReportedAndTheRestWritten() {
        TestDir home;
        Desktop::Recorder *seen = nullptr;
        {
            MainWindowFixture f(home.path());
            Journal(f.w()).AddLine(QStringLiteral("/a;/b; d  t; СОРТИРОВКА ;").toUtf8());
            // Folders in the way of ops.txt and baza.Dir make both writes fail.
            home.dir("ops.txt/x");
            home.dir("baza.Dir/x");
            seen = &f.ui;
            DestroyForms();
            QCOMPARE(seen->messages.size(), 2);
            QVERIFY(seen->messages[0].startsWith("Cannot create file \"" + home("ops.txt") + "\""));
            QVERIFY(seen->messages[1].startsWith("Cannot create file \"" + home("baza.Dir") + "\""));
        }
        QCOMPARE(home.read("RestoreList.txt"), QString::fromUtf8("/a;/b; d  t; СОРТИРОВКА ;\r\n").toUtf8());
    }

    // Until a folder of documents and a mask are set, the View tab says where to set
    // them in place of the list.
    void firstRunSaysWhatToDo_data() {
        QTest::addColumn<QByteArray>("ops");  // "@" stands for a folder of documents
        QTest::addColumn<bool>("hint");
        QTest::newRow("first run") << kNoFile << true;
        QTest::newRow("folder and masks") << QByteArray("EditDir.Text=@\r\nEditExt.Text=*.pdf;\r\n") << false;
        QTest::newRow("no masks") << QByteArray("EditDir.Text=@\r\nEditExt.Text=\r\n") << true;
        QTest::newRow("masks of blanks") << QByteArray("EditDir.Text=@\r\nEditExt.Text= ; ;\r\n") << true;
        QTest::newRow("no folder") << QByteArray("EditDir.Text=\r\nEditExt.Text=*.pdf\r\n") << true;
    }
    void firstRunSaysWhatToDo() {
        QFETCH(QByteArray, ops);
        QFETCH(bool, hint);
        TestDir home;
        const QString docs = home.dir("docs");
        home.file("docs/a.pdf");
        home.file("docs/b.djvu");
        if (ops != kNoFile)
            home.file("ops.txt", ops.replace('@', docs.toUtf8()));
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        QWidget *panel = Child<QWidget>(w, "PanelFirstRun");
        QCOMPARE(!panel->isHidden(), hint);
        QCOMPARE(LBFiles(w)->isHidden(), hint);
        if (!hint)
            return;
        // Its button opens the Options tab at the field to fill; one click there gives
        // the help's masks, and the documents are listed.
        w->show();
        QApplication::setActiveWindow(w);
        QVERIFY(QTest::qWaitForWindowActive(w));
        PageControlAll(w)->setCurrentWidget(TabSheet1(w));
        Child<QPushButton>(w, "ButtonOpenOptions")->click();
        QCOMPARE(PageControlAll(w)->currentWidget(), TabSheet2(w));
        QCOMPARE(QApplication::focusWidget(), EditDir(w)->text() == docs ? EditExt(w) : EditDir(w));
        Child<QPushButton>(w, "ButtonSuggestedExt")->click();
        QCOMPARE(EditExt(w)->text(), QStringLiteral("*.pdf;*.djvu;*.fb2;*.fb2.zip;*.epub;*.zip;*.rar"));
        EditDir(w)->setText(docs);
        w->SpeedButtonRefreshDirClick();
        QCOMPARE(LBFiles(w)->count(), 2);
        QVERIFY(panel->isHidden());
        QVERIFY(!LBFiles(w)->isHidden());
    }

    void optionsButtons() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        f.ui.folderAnswers = {"/lib/one", "", "/lib/one"};
        w->ButtonAddDirClick();
        w->ButtonAddDirClick();  // cancelled: nothing added
        w->ButtonAddDirClick();  // the same folder again is added again
        QCOMPARE(items(ListBoxBazDir(w)), (QStringList{"/lib/one", "/lib/one"}));
        QCOMPARE(f.ui.captions, (QStringList{" Выбор папки ", " Выбор папки ", " Выбор папки "}));
        ListBoxBazDir(w)->clearSelection();
        ListBoxBazDir(w)->setCurrentRow(-1);
        w->ButtonDelDirClick();  // nothing selected: nothing removed
        QCOMPARE(ListBoxBazDir(w)->count(), 2);
        ListBoxBazDir(w)->setCurrentRow(0);
        w->ButtonDelDirClick();
        QCOMPARE(ListBoxBazDir(w)->count(), 1);
        w->ButtonClearAllClick();
        QCOMPARE(ListBoxBazDir(w)->count(), 0);

        // A cancelled picker gives back the starting folder, which exists here.
        f.ui.captions.clear();
        EDirToDel(w)->setText(home.path());
        f.ui.folderAnswers = {""};
        w->BitBtnGetDirToDelClick();
        QCOMPARE(EDirToDel(w)->text(), home.path());
        EDirToDel(w)->setText("/no/such/folder");
        f.ui.folderAnswers = {""};
        w->BitBtnGetDirToDelClick();
        QCOMPARE(EDirToDel(w)->text(), QStringLiteral("/no/such/folder"));
        QCOMPARE(f.ui.captions, (QStringList{" Выбор каталога ", " Выбор каталога "}));
        QCOMPARE(f.ui.folderStarts.last(), QString());

        // The bookmarks file dialog starts in the folder of the current text.
        EditBookmarks(w)->setText("/some/where/bm.txt");
        f.ui.fileAnswers = {"/other/x.txt"};
        w->BitBtnGetBookmarksClick();
        QCOMPARE(f.ui.folderStarts.last(), QStringLiteral("/some/where/"));
        QCOMPARE(EditBookmarks(w)->text(), QStringLiteral("/other/x.txt"));
        f.ui.fileAnswers = {""};
        EditBookmarks(w)->setText("bm.txt");
        w->BitBtnGetBookmarksClick();  // no folder part: starts where it last was
        QCOMPARE(f.ui.folderStarts.last(), QStringLiteral("/other/"));
        QCOMPARE(EditBookmarks(w)->text(), QStringLiteral("bm.txt"));
    }
};

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
