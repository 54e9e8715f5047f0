// An e-book in the main window, decoded by the helper as the program decodes it: its
// pages shown with the cover first, the ISBN of its description on the ISBN button, its
// "Author - Title" proposed, and the book filed under that name.
#include "NamesFixture.h"
#include "tests/common/Child.h"
#include "tests/viewer/BookFixtures.h"

#include "browse/BrowseController.h"
#include "decoder/RemoteDecoding.h"
#include "names/DocumentFinder.h"
#include "names/NamesController.h"
#include "names/ProposalsController.h"
#include "names/UnitBestName.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/DocumentViewer.h"

#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class TestBookWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { RemoteDecoding::Start(); }
    void cleanupTestCase() { RemoteDecoding::Stop(); }
    void filed_data();
    void filed();
};

void TestBookWindow::filed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("isbn");   // as the book writes it
    QTest::addColumn<QString>("found");  // as the ISBN button shows it
    QTest::addColumn<QString>("name");
    QTest::newRow("fb2") << "book.fb2" << "978-5-699-12014-7" << "978-5-699-12014-7"
                         << "Лев Николаевич Толстой - Война и мир";
    QTest::newRow("epub") << "book.epub" << "urn:isbn:9785170906307" << "9785170906307"
                          << "Лев Толстой - Анна Каренина";
}

void TestBookWindow::filed() {
    QFETCH(QString, file);
    QFETCH(QString, isbn);
    QFETCH(QString, found);
    QFETCH(QString, name);
    TestDir home;
    const QString lib = home.dir("lib");
    if (file.endsWith(QLatin1String(".fb2")))
        home.file("docs/" + file, BookFixtures::Fb2("windows-1251"));
    else
        QVERIFY(BookFixtures::WriteZip(home.dir("docs") + QLatin1Char('/') + file, BookFixtures::Epub(3)));
    MainWindowFixture f{home.dir("prog")};
    TFormTomesifter *w = f.w();
    EditDir(w)->setText(home("docs"));
    SpinEditSleepDel(w)->setValue(0);
    Roots(w).Append(lib);
    ListDocuments(w, {"/" + file});
    LBFiles(w)->setCurrentRow(0);
    w->ShowCurrentDocument();
    const QString path = w->Browse->Current().openPath;
    QTRY_VERIFY_WITH_TIMEOUT(w->Names->Finder() && w->Names->Finder()->Done() && w->Names->Finder()->Path() == path &&
                                 w->Proposals->ReadyDocument().openPath == path,
                             15000);

    // The pages the helper counted, as many as its text has: the cover and the chapters.
    auto *viewer = Child<DocumentViewer>(w, "WBAll");
    QTRY_VERIFY_WITH_TIMEOUT(viewer->PageCount() > 0, 15000);
    QString error;
    const std::unique_ptr<DocumentText> text = OpenDocumentText(*FindDocumentFormat(path), path, &error);
    QVERIFY2(text, qPrintable(error));
    QCOMPARE(viewer->PageCount(), text->pageCount());
    QVERIFY(viewer->PageCount() >= 4);
    QVERIFY(text->pageText(0).isEmpty());  // the cover
    QCOMPARE(text->metadataIsbns(), QStringList{isbn});
    QVERIFY2(SpeedButtonShISBN(w)->toolTip().endsWith("\n" + found + " (описание книги)"),
             qPrintable(SpeedButtonShISBN(w)->toolTip()));

    // The ✔ button offers the book's own name first; the book goes into that folder.
    QStringList proposed;
    WhenShown choose(FormBN, [&] {
        auto *list = Child<QListWidget>(FormBN, "LBName");
        for (int i = 0; i < list->count(); ++i)
            proposed << list->item(i)->text();
        list->setCurrentRow(0);
        Child<QPushButton>(FormBN, "ButtonOk")->click();
    });
    QString offered;
    WhenShown answer(FormNewBook, [&] {
        offered = EditPoiskQ(FormNewBook)->text();
        FormNewBook->SelectRootFolder(0);
        ButtonOk(FormNewBook)->click();
    });
    QVERIFY(SpeedButtonYesNB(w)->isEnabled());
    SpeedButtonYesNB(w)->click();
    QVERIFY(answer.appeared());
    QVERIFY2(!proposed.isEmpty() && proposed.first().contains(name), qPrintable(proposed.join('\n')));
    QCOMPARE(offered, name);
    QVERIFY2(home.exists("lib/" + name + "/" + file), qPrintable(f.ui.messages.join('\n')));
    QVERIFY(!home.exists("docs/" + file));
}

QTEST_MAIN(TestBookWindow)
#include "tst_book_window.moc"
