// A document packed in a ZIP or a RAR, in the real main window with its documents decoded by the
// helper: shown as its pages, named by the side file beside it (or packed beside the
// document inside it) and filed into a book
// folder, and another deleted to the holding folder and restored. The archive is the file
// that moves.
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "../newbook/WhenShown.h"
#include "../viewer/ArchiveFixtures.h"
#include "../viewer/ViewerFixtures.h"

#include "decoder/RemoteDecoding.h"
#include "fileops/FilingController.h"
#include "names/DocumentFinder.h"
#include "names/NamesController.h"
#include "newbook/UnitNewBook.h"
#include "platform/RootFolders.h"
#include "viewer/DocumentViewer.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

class TestPackedFiling : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!RemoteDecoding::HelperProgram().isEmpty(), "TOMESIFTER_DECODER names no helper");
        RemoteDecoding::Start();
    }
    void cleanupTestCase() { RemoteDecoding::Stop(); }
    void fileDeleteRestore_data();
    void fileDeleteRestore();
};

void TestPackedFiling::fileDeleteRestore_data() {
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("inside");  // the first archive's side file is packed beside its document
    QTest::newRow("zip") << QByteArray("zip") << ".zip" << false;
    QTest::newRow("rar") << QByteArray("rar") << ".rar" << false;
    QTest::newRow("7z, its side file inside") << QByteArray("7zip") << ".7z" << true;
    QTest::newRow("rar, its side file inside") << QByteArray("rar") << ".rar" << true;
}

void TestPackedFiling::fileDeleteRestore() {
    QFETCH(QByteArray, format);
    QFETCH(QString, suffix);
    QFETCH(bool, inside);
    const QString a = "a" + suffix, b = "b" + suffix;
    TestDir dir;
    const QString made = ViewerFixtures::MakeDjvu(dir("book.djvu"), 2, dir.dir("scratch"));
    QVERIFY2(made.isEmpty(), qPrintable(made));
    const QByteArray djvu = dir.read("book.djvu");
    const QString docs = dir.dir("docs"), lib = dir.dir("lib"), hold = dir.dir("hold");
    const QByteArray pushkin = "Пушкин А. С. - Стихи\r\n";
    ArchiveFixtures::Files first{{"book.djvu", djvu}};
    if (inside)
        first += {{"book.djvu.NameBook", pushkin}, {"other.djvu.NameBook", "Не та книга\r\n"}};
    else
        dir.file("docs/" + a + ".NameBook", pushkin);
    QVERIFY(ArchiveFixtures::WriteArchive(docs + "/" + a, format.constData(), first));
    QVERIFY(ArchiveFixtures::WriteArchive(docs + "/" + b, format.constData(), {{"book.djvu", djvu}}));
    dir.file("docs/" + b + ".NameBook", "Толстой Л. Н. - Война и мир\r\n");

    MainWindowFixture f(dir.dir("home"));
    TFormTomesifter *w = f.w();
    EditDir(w)->setText(docs);
    EDirToDel(w)->setText(hold);
    SpinEditSleepDel(w)->setValue(0);
    Roots(w).Append(lib);
    ListDocuments(w, {"/" + a, "/" + b});
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    DocumentViewer *viewer = WBAll(w);
    QVERIFY(QTest::qWaitFor([&] { return viewer->ReadyState() == 4; }, 15000));
    QVERIFY2(!viewer->ShowsNotice(), qPrintable(viewer->NoticeText()));
    QCOMPARE(viewer->PageCount(), 2);
    // What the document says of itself (and what its archive holds beside it) has been read.
    QVERIFY(QTest::qWaitFor([&] { return w->Names->Finder() && w->Names->Finder()->Done(); }, 15000));

    QString proposed;
    WhenShown answer(FormNewBook, [&proposed] {
        proposed = Child<QLineEdit>(FormNewBook, "EditPoiskQ")->text();
        FormNewBook->SelectRootFolder(0);
        Child<QLineEdit>(FormNewBook, "EditPoiskQ")->setText(QStringLiteral("Пушкин А. С. - Стихи"));
        Child<QPushButton>(FormNewBook, "ButtonOk")->click();
    });
    w->Filing->FileIntoBookFolder();
    QVERIFY(answer.appeared());
    QCOMPARE(f.ui.messages, QStringList());
    QVERIFY(dir.exists("lib/Пушкин А. С. - Стихи/" + a));
    // The side file beside the archive (or beside the document inside it) named it; the
    // one beside the archive went as the document left.
    QCOMPARE(proposed, QStringLiteral("Пушкин А. С. - Стихи"));
    QVERIFY(!dir.exists("docs/" + a) && !dir.exists("docs/" + a + ".NameBook"));

    // The other archive, now shown, deleted and restored.
    QVERIFY(QTest::qWaitFor([&] { return viewer->ReadyState() == 4 && viewer->PageCount() == 2; }, 15000));
    w->SpeedButtonDelFileClick();
    QCOMPARE(f.ui.messages, QStringList());
    QVERIFY(dir.exists("hold/" + b) && !dir.exists("docs/" + b));
    ListBoxRest(w)->setCurrentRow(ListBoxRest(w)->count() - 1);
    w->ListBoxRestClick();
    w->ButtonRestoreClick();
    QCOMPARE(f.ui.messages, QStringList());
    QVERIFY(dir.exists("docs/" + b) && !dir.exists("hold/" + b));
}

QTEST_MAIN(TestPackedFiling)
#include "tst_packed_filing.moc"
