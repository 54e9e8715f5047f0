// Documents whose names are not UTF-8: listed and shown decoded, and shown, deleted,
// journaled, restored and filed by their exact bytes.
#include "../common/MainWindowFixture.h"
#include "../newbook/WhenShown.h"

#include "newbook/UnitNewBook.h"
#include "tests/newbook/NewBookControls.h"
#include "viewer/DocumentViewer.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool exists(const QByteArray &path) {
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

QByteArray readFile(const QByteArray &path) {
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    char buf[256];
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

}  // namespace

class TestNativeNames : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void throughEveryOperation_data();
    void throughEveryOperation();
};

void TestNativeNames::throughEveryOperation_data() {
    QTest::addColumn<QByteArray>("entry");  // below the documents folder, as bytes
    QTest::addColumn<QString>("shown");     // the list's entry
    QTest::newRow("Windows-1251 name") << QByteArray("/\xca\xed\xe8\xe3\xe0.pdf") << QString::fromUtf8("/Книга.pdf");
    QTest::newRow("a byte without a letter") << QByteArray("/x\xed\x98y.pdf") << QString::fromUtf8("/xн\uFFFDy.pdf");
    QTest::newRow("in a UTF-8 folder") << (QString::fromUtf8("/Папка").toUtf8() + "/\xca\xed.pdf")
                                       << QString::fromUtf8("/Папка/Кн.pdf");
    QTest::newRow("in a folder that is not UTF-8") << QByteArray("/\xca\xed/a.pdf") << QString::fromUtf8("/Кн/a.pdf");
}

void TestNativeNames::throughEveryOperation() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, shown);
    QTemporaryDir tmp;
    struct RemoveAll {  // names that are not UTF-8 are beyond QTemporaryDir's own removal
        QString path;
        ~RemoveAll() { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path}); }
    } removeAll{tmp.path()};
    const QString root = tmp.path();
    const QByteArray docs = QFile::encodeName(root) + "/docs", hold = QFile::encodeName(root) + "/hold";
    const QByteArray name = entry.mid(entry.lastIndexOf('/'));
    for (const char *d : {"/home", "/hold", "/lib"})
        ::mkdir((QFile::encodeName(root) + d).constData(), 0755);
    writeFile(docs + entry, "doc");
    writeFile(docs + entry + ".txt", "side");
    writeFile(docs + entry + ".NameBook", "Suggested Title\r\n");

    auto fx = std::make_unique<MainWindowFixture>(root + QStringLiteral("/home/"));
    auto start = [&] {
        TFormTomesifter *w = fx->w();
        EditDir(w)->setText(root + QStringLiteral("/docs"));
        EDirToDel(w)->setText(root + QStringLiteral("/hold"));
        EditExt(w)->setText(QStringLiteral("*.pdf"));
        CheckBoxSubDir(w)->setChecked(true);
        SpinEditSleepDel(w)->setValue(0);
        Roots(w).Clear();
        Roots(w).Append(root + QStringLiteral("/lib"));
        w->RescanDocuments();
        LBFiles(w)->setCurrentRow(0);
        return w;
    };
    TFormTomesifter *w = start();

    // Listed and shown decoded; the viewer and the suggestions reach the very file.
    QCOMPARE(texts(LBFiles(w)), QStringList{shown});
    w->ShowCurrentDocument();
    QVERIFY2(w->windowTitle().endsWith(QStringLiteral("[3] ") + shown), qPrintable(w->windowTitle()));
    QCOMPARE(readFile(QFile::encodeName(WBAll(w)->CurrentPath())), QByteArray("doc"));
    QVERIFY(SpeedButtonYesNB(w)->isEnabled());

    // Deleted by its bytes, side files with it; the journal keeps the bytes.
    w->SpeedButtonDelFileClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(hold + name), QByteArray("doc"));
    QVERIFY(!exists(docs + entry) && !exists(docs + entry + ".txt") && !exists(docs + entry + ".NameBook"));
    QFile journal(root + QStringLiteral("/home/RestoreList.txt"));
    QVERIFY(journal.open(QIODevice::ReadOnly));
    QVERIFY(journal.readAll().startsWith(docs + entry + ';' + hold + name + ';'));

    // After a restart the line reads back and Restore brings the same bytes back.
    fx.reset();
    fx = std::make_unique<MainWindowFixture>(root + QStringLiteral("/home/"));
    w = fx->w();
    QCOMPARE(ListBoxRest(w)->count(), 1);
    QVERIFY2(ListBoxRest(w)->item(0)->text().startsWith(root + QStringLiteral("/docs") + shown + QLatin1Char(';')),
             qPrintable(ListBoxRest(w)->item(0)->text()));
    ListBoxRest(w)->setCurrentRow(0);
    w->ListBoxRestClick();
    QCOMPARE(EditFrom(w)->text(), root + QStringLiteral("/docs") + shown);
    w->ButtonRestoreClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(docs + entry), QByteArray("doc"));
    QVERIFY(!exists(hold + name));

    // Filed under its own bytes, journaled, and restored again.
    w = start();
    WhenShown answer(FormNewBook, [] {
        FormNewBook->SelectRootFolder(0);
        EditPoiskQ(FormNewBook)->setText(QStringLiteral("Book"));
        ButtonOk(FormNewBook)->click();
    });
    w->FileIntoBookFolder();
    QVERIFY(answer.appeared());
    QCOMPARE(fx->ui.messages, QStringList());
    const QByteArray filed = QFile::encodeName(root) + "/lib/Book" + name;
    QCOMPARE(readFile(filed), QByteArray("doc"));
    QVERIFY(!exists(docs + entry));
    QCOMPARE(ListBoxRest(w)->count(), 3);
    ListBoxRest(w)->setCurrentRow(2);
    w->ListBoxRestClick();
    w->ButtonRestoreClick();
    QCOMPARE(fx->ui.messages, QStringList());
    QCOMPARE(readFile(docs + entry), QByteArray("doc"));
    QVERIFY(!exists(filed));
}

QTEST_MAIN(TestNativeNames)
#include "tst_native_names.moc"
