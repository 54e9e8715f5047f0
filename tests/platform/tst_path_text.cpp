// Folder paths held as text without losing a byte: the round trip for any bytes, the
// text the toolkit gives for plain ones, and the folder reached through it on disk,
// where the toolkit's own file names reach another one.
#include "platform/FolderNames.h"
#include "platform/NativeNames.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class TestPathText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void reachesTheFolderItNames();
    void linkNeverMissing();
};

void TestPathText::roundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ASCII") << QByteArray("/home/u/lib") << QStringLiteral("/home/u/lib");
    QTest::newRow("UTF-8") << QString::fromUtf8("/книги/中/𝄞").toUtf8() << QString::fromUtf8("/книги/中/𝄞");
    QTest::newRow("Windows-1251") << QByteArray("/home/\xca\xed\xe8\xe3\xe8") << QString::fromUtf8("/home/Книги");
    QTest::newRow("UTF-8 folder, Windows-1251 name")
        << QString::fromUtf8("/Папка/").toUtf8() + "\xca\xed" << QString::fromUtf8("/Папка/Кн");
    QTest::newRow("the byte Windows-1251 has no letter for") << QByteArray("/a\x98") << QString::fromUtf8("/a\uFFFD");
    // Bytes that look like UTF-8 but are not: each is kept by itself.
    QTest::newRow("cut short, overlong, a surrogate, beyond U+10FFFF")
        << QByteArray("/\xd0/\xc0\xaf/\xed\xa0\x80/\xf4\x90\x80\x80/\xe2\x82") << QString();
}

void TestPathText::roundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    const QString text = NativeNames::PathText(bytes);
    QCOMPARE(NativeNames::PathBytes(text), bytes);
    QCOMPARE(NativeNames::Shown(text), NativeNames::Display(bytes));
    if (!shown.isNull())
        QCOMPARE(NativeNames::Shown(text), shown);
    if (NativeNames::IsPlain(bytes)) {
        // Plain paths are the toolkit's own texts, both ways.
        QCOMPARE(text, QFile::decodeName(bytes));
        QCOMPARE(NativeNames::PathBytes(QFile::decodeName(bytes)), QFile::encodeName(text));
    } else {
        // What the path text replaces: the toolkit gives other bytes back.
        QVERIFY(QFile::encodeName(QFile::decodeName(bytes)) != bytes);
    }
}

// A root folder named in Windows-1251: the toolkit's listing leaves it out and its
// decoded name names nothing, while its path text is that folder, and book folders
// are found and made inside it, never in a twin beside it.
void TestPathText::reachesTheFolderItNames() {
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    struct RemoveAll {  // names that are not UTF-8 are beyond QTemporaryDir's own removal
        QString path;
        ~RemoveAll() { QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path}); }
    } removeAll{tmp.path()};
    const QByteArray base = QFile::encodeName(tmp.path());
    const QByteArray root = base + "/\xca\xed\xe8\xe3\xe8";
    QCOMPARE(::mkdir(root.constData(), 0755), 0);

    QCOMPARE(QDir(tmp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    QVERIFY(!QFileInfo(QFile::decodeName(root)).isDir());

    const QString path = NativeNames::PathText(root);
    QVERIFY(NativeNames::IsFolder(path));
    const FolderNames::Outcome made = FolderNames::FindOrMakeFolders(path, {QStringLiteral("Book"), QStringLiteral("Part")});
    QVERIFY(made.ok);
    QCOMPARE(NativeNames::PathBytes(made.path), root + "/Book/Part");
    QCOMPARE(made.made, (QList<QByteArray>{root + "/Book", root + "/Book/Part"}));
    QVERIFY(NativeNames::IsFolder(root + "/Book/Part"));
    QCOMPARE(FolderNames::FindFolder(path, QStringLiteral("BOOK")), QStringLiteral("Book"));
    struct stat st;
    QVERIFY(::stat((base + QString::fromUtf8("/Книги").toUtf8()).constData(), &st) != 0);
}

// A document named by bytes that are not UTF-8 is opened through a link; asking for its
// path again (the viewer, the finder and the duplicate check all do, from their own
// threads) never leaves a moment in which another reader finds the link missing.
void TestPathText::linkNeverMissing() {
    QTemporaryDir dir;
    const QByteArray file = QFile::encodeName(dir.path()) + "/\xca\xed\xe8\xe3\xe0.pdf";
    QVERIFY(::close(::open(file.constData(), O_WRONLY | O_CREAT, 0644)) == 0);
    const QByteArray link = QFile::encodeName(NativeNames::TextPath(file));
    std::atomic<bool> done{false};
    std::atomic<int> missing{0};
    std::thread reader([&] {
        struct stat st;
        while (!done)
            if (::stat(link.constData(), &st) != 0)
                ++missing;
    });
    for (int i = 0; i < 3000; ++i)
        QCOMPARE(QFile::encodeName(NativeNames::TextPath(file)), link);
    done = true;
    reader.join();
    QCOMPARE(missing.load(), 0);
}

QTEST_MAIN(TestPathText)
#include "tst_path_text.moc"
