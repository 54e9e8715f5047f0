// Documents whose names, or whose documents folder's name, are not UTF-8: listed and
// shown decoded, and shown, deleted, journaled, restored and filed by their exact
// bytes. Root and holding folders named so in baza.Dir and ops.txt: used, and written
// back, as the very bytes.
#include "../common/MainWindowFixture.h"
#include "../common/PdfObjects.h"
#include "../newbook/WhenShown.h"

#include "dupes/DuplicateLine.h"
#include "newbook/UnitNewBook.h"
#include "platform/NativeNames.h"
#include "tests/newbook/NewBookControls.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray kCp1251Books("\xca\xed\xe8\xe3\xe8");
const QByteArray kUtf8Books = QString::fromUtf8("Книги").toUtf8();
// A document of one page that the viewer draws.
const QByteArray kPdf = PdfObjects::File({"<< /Type /Catalog /Pages 2 0 R >>",
                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] >>"});

bool exists(const QByteArray &path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray readFile(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    char buf[4096];
    const ssize_t n = ::read(fd, buf, sizeof buf);
    ::close(fd);
    return QByteArray(buf, int(qMax<ssize_t>(n, 0)));
}

void writeFile(const QByteArray &path, const QByteArray &bytes) {
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);  // by bytes: a folder name may not be UTF-8
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QStringList texts(const QListWidget *list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Files the current document through the New-book dialog as the book "Book" in the
// first root folder; false when the dialog did not come up. The dialog's root list as
// it showed it goes to roots.
bool fileAsBook(TFormTomesifter *w, QStringList *roots = nullptr) {
    WhenShown answer(FormNewBook, [roots] {
        if (roots)
            *roots = texts(LBDirBibl(FormNewBook));
        FormNewBook->SelectRootFolder(0);
        EditPoiskQ(FormNewBook)->setText(QStringLiteral("Book"));
        ButtonOk(FormNewBook)->click();
    });
    w->FileIntoBookFolder();
    return answer.appeared();
}

// Shows the row and waits for the duplicate line's report on it.
QString duplicateLine(TFormTomesifter *w, int row) {
    QSignalSpy reported(w->Dupes, &DuplicateLine::reported);
    LBFiles(w)->setCurrentRow(row);
    w->ShowCurrentDocument();
    return reported.wait(15000) ? w->Dupes->Text() : QStringLiteral("(no report)");
}

}  // namespace

class TestNativeNames : public QObject {
    Q_OBJECT
    QTemporaryDir m_cache;  // the duplicate check's indexes

private Q_SLOTS:
    void initTestCase() { qputenv("TOMESIFTER_CACHE", QFile::encodeName(m_cache.path())); }
    void throughEveryOperation_data();
    void throughEveryOperation();
    void foldersByTheirBytes_data();
    void foldersByTheirBytes();
};

void TestNativeNames::throughEveryOperation_data() {
    QTest::addColumn<QByteArray>("folder");  // the documents folder's name, as bytes
    QTest::addColumn<QByteArray>("entry");   // below the documents folder, as bytes
    QTest::addColumn<QString>("shown");      // the list's entry
    const QByteArray docs("docs"), cp1251Docs("\xc4\xee\xea");  // "Док"
    QTest::newRow("Windows-1251 name") << docs << QByteArray("/\xca\xed\xe8\xe3\xe0.pdf") << QString::fromUtf8("/Книга.pdf");
    QTest::newRow("a byte without a letter") << docs << QByteArray("/x\xed\x98y.pdf") << QString::fromUtf8("/xн\uFFFDy.pdf");
    QTest::newRow("in a UTF-8 folder") << docs << (QString::fromUtf8("/Папка").toUtf8() + "/\xca\xed.pdf")
                                       << QString::fromUtf8("/Папка/Кн.pdf");
    QTest::newRow("in a folder that is not UTF-8") << docs << QByteArray("/\xca\xed/a.pdf") << QString::fromUtf8("/Кн/a.pdf");
    QTest::newRow("UTF-8 name, Windows-1251 documents folder") << cp1251Docs << QByteArray("/a.pdf") << QStringLiteral("/a.pdf");
    QTest::newRow("Windows-1251 name and documents folder")
        << cp1251Docs << QByteArray("/\xca\xed\xe8\xe3\xe0.pdf") << QString::fromUtf8("/Книга.pdf");
}

void TestNativeNames::throughEveryOperation() {
    QFETCH(QByteArray, folder);
    QFETCH(QByteArray, entry);
    QFETCH(QString, shown);
    QTemporaryDir tmp;
    struct RemoveAll {  // names that are not UTF-8 are beyond QTemporaryDir's own removal
        QString path;
        ~RemoveAll() { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path}); }
    } removeAll{tmp.path()};
    const QString root = tmp.path();
    const QByteArray base = QFile::encodeName(root);
    const QByteArray docs = base + '/' + folder, hold = base + "/hold";
    const QString shownDocs = root + QLatin1Char('/') + NativeNames::Display(folder);
    const QByteArray name = entry.mid(entry.lastIndexOf('/'));
    for (const char *d : {"/hold", "/lib"})
        ::mkdir((base + d).constData(), 0755);
    writeFile(docs + entry, kPdf);
    writeFile(docs + entry + ".txt", "side");
    writeFile(docs + entry + ".NameBook", "Suggested Title\r\n");
    // The documents folder as ops.txt names it: by its bytes.
    writeFile(base + "/home/ops.txt", "EditDir.Text=" + docs + "\r\nEditExt.Text=*.pdf\r\nEDirToDel.Text=" + hold +
                                          "\r\nSpinEditSleepDel.Value=0\r\nCheckBoxSubDir.Checked=1\r\n");
    writeFile(base + "/home/baza.Dir", base + "/lib\r\n");

    auto fx = std::make_unique<MainWindowFixture>(root + QStringLiteral("/home/"));
    auto start = [&] {
        TFormTomesifter *w = fx->w();
        w->RescanDocuments();
        LBFiles(w)->setCurrentRow(0);
        return w;
    };
    TFormTomesifter *w = start();
    QCOMPARE(EditDir(w)->text(), shownDocs);

    // Listed and shown decoded; the viewer and the suggestions reach the very file.
    QCOMPARE(texts(LBFiles(w)), QStringList{shown});
    w->ShowCurrentDocument();
    QVERIFY2(w->windowTitle().endsWith(QStringLiteral("[%1] ").arg(kPdf.size()) + shown), qPrintable(w->windowTitle()));
    QCOMPARE(readFile(QFile::encodeName(WBAll(w)->CurrentPath())), kPdf);
    QTRY_COMPARE(WBAll(w)->ReadyState(), 4);
    QVERIFY2(WBAll(w)->PageCount() == 1, qPrintable(WBAll(w)->NoticeText()));
    QVERIFY(SpeedButtonYesNB(w)->isEnabled());

    // Deleted by its bytes, side files with it; the journal keeps the bytes.
    w->SpeedButtonDelFileClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(hold + name), kPdf);
    QVERIFY(!exists(docs + entry) && !exists(docs + entry + ".txt") && !exists(docs + entry + ".NameBook"));
    QFile journal(root + QStringLiteral("/home/RestoreList.txt"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(journal.readAll().startsWith(docs + entry + ';' + hold + name + ';'));

    // After a restart the line reads back and Restore brings the same bytes back.
    fx.reset();
    fx = std::make_unique<MainWindowFixture>(root + QStringLiteral("/home/"));
    w = fx->w();
    QCOMPARE(ListBoxRest(w)->count(), 1);
    QVERIFY2(ListBoxRest(w)->item(0)->text().startsWith(shownDocs + shown + QLatin1Char(';')),
             qPrintable(ListBoxRest(w)->item(0)->text()));
    ListBoxRest(w)->setCurrentRow(0);
    w->ListBoxRestClick();
    QCOMPARE(EditFrom(w)->text(), shownDocs + shown);
    w->ButtonRestoreClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(docs + entry), kPdf);
    QVERIFY(!exists(hold + name));

    // Filed under its own bytes, journaled, and restored again.
    w = start();
    QVERIFY(fileAsBook(w));
    QCOMPARE(fx->ui.messages, QStringList());
    const QByteArray filed = base + "/lib/Book" + name;
    QCOMPARE(readFile(filed), kPdf);
    QVERIFY(!exists(docs + entry));
    QCOMPARE(ListBoxRest(w)->count(), 3);
    ListBoxRest(w)->setCurrentRow(2);
    w->ListBoxRestClick();
    w->ButtonRestoreClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(docs + entry), kPdf);
    QVERIFY(!exists(filed));
}

// A root folder (baza.Dir) or the holding folder (ops.txt) written as bytes: bytes that
// name a folder are that folder, the document goes into it, the duplicate check finds
// the root's books, and the line is written back as it was; Windows-1251 bytes that name nothing are read as text, as a file
// carried over from Windows needs, and written back as that text's UTF-8.
void TestNativeNames::foldersByTheirBytes_data() {
    QTest::addColumn<bool>("holding");       // the holding folder in ops.txt, else a root in baza.Dir
    QTest::addColumn<QByteArray>("written");  // the folder's name as the file has it
    QTest::addColumn<QByteArray>("onDisk");   // the folder's name on disk
    const QByteArray cp1251 = kCp1251Books, utf8 = kUtf8Books;
    for (const bool holding : {false, true}) {
        const char *which = holding ? "holding folder, " : "root folder, ";
        QTest::newRow(QByteArray(which).append("Windows-1251 bytes that exist")) << holding << cp1251 << cp1251;
        QTest::newRow(QByteArray(which).append("Windows-1251 bytes naming nothing")) << holding << cp1251 << utf8;
        QTest::newRow(QByteArray(which).append("UTF-8")) << holding << utf8 << utf8;
    }
}

void TestNativeNames::foldersByTheirBytes() {
    QFETCH(bool, holding);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, onDisk);
    QTemporaryDir tmp;
    struct RemoveAll {
        QString path;
        ~RemoveAll() { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path}); }
    } removeAll{tmp.path()};
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray folder = base + '/' + onDisk;
    QCOMPARE(::mkdir(folder.constData(), 0755), 0);
    writeFile(base + "/docs/a.pdf", "doc");
    writeFile(base + "/docs/b.pdf", "old");
    if (!holding)
        writeFile(folder + "/Old/b.pdf", "old");
    const QByteArray line = base + '/' + written;
    const QByteArray ops = "EditDir.Text=" + base + "/docs\r\nEditExt.Text=*.pdf\r\nEDirToDel.Text=" +
                           (holding ? line : base + "/hold") + "\r\nSpinEditSleepDel.Value=0\r\n";
    writeFile(base + "/home/ops.txt", ops);
    writeFile(base + "/home/baza.Dir", (holding ? base + "/lib" : line) + "\r\n");
    // The line's text, read as Windows-1251 where it is not UTF-8.
    const QString shown = tmp.path() + QString::fromUtf8("/Книги");

    auto fx = std::make_unique<MainWindowFixture>(tmp.path() + QStringLiteral("/home/"));
    TFormTomesifter *w = fx->w();
    QCOMPARE(holding ? EDirToDel(w)->text() : texts(ListBoxBazDir(w)).value(0), shown);
    w->RescanDocuments();
    LBFiles(w)->setCurrentRow(0);
    if (holding) {
        w->SpeedButtonDelFileClick();
        QCOMPARE(readFile(folder + "/a.pdf"), QByteArray("doc"));
    } else {
        QStringList listed;
        QVERIFY(fileAsBook(w, &listed));
        QCOMPARE(listed, QStringList{shown});
        QCOMPARE(readFile(folder + "/Book/a.pdf"), QByteArray("doc"));
        // The duplicate check knows the root: the book that was there, and the one
        // just filed.
        writeFile(base + "/docs/c.pdf", "doc");
        w->RescanDocuments();
        QCOMPARE(texts(LBFiles(w)), (QStringList{QStringLiteral("/b.pdf"), QStringLiteral("/c.pdf")}));
        QCOMPARE(duplicateLine(w, 0), QString::fromUtf8("Уже в библиотеке: Old/b.pdf"));
        QCOMPARE(duplicateLine(w, 1), QString::fromUtf8("Уже в библиотеке: Book/a.pdf"));
    }
    QCOMPARE(fx->ui.messages, QStringList());
    // No twin of the folder beside it.
    QVERIFY(!exists(base + '/' + (onDisk == kUtf8Books ? kCp1251Books : kUtf8Books)));

    // Written back: the bytes that named the folder, else the text that did.
    fx.reset();
    const QByteArray back = base + '/' + onDisk + "\r\n";
    auto read = [&base](const char *name) {
        QFile f(QFile::decodeName(base + "/home/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    if (holding)
        QVERIFY2(read("ops.txt").contains("\r\nEDirToDel.Text=" + back), read("ops.txt").constData());
    else
        QCOMPARE(read("baza.Dir"), back);
}

QTEST_MAIN(TestNativeNames)
#include "tst_native_names.moc"
