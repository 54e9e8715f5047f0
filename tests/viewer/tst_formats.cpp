// The table of document formats: a file recognised by its content before its name, the
// file no format claims, and every line's readers registered where the table says.
#include "tests/common/TestDir.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentText.h"
#include "viewer/PageSource.h"

#include <QTest>

#include <dlfcn.h>

class TestFormats : public QObject {
    Q_OBJECT
    TestDir m_dir;

private Q_SLOTS:
    void recognises_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");  // empty: no such file
        QTest::addColumn<QString>("format");    // empty: no format claims it
        const QByteArray djvu("AT&TFORM\0\0\0\x10" "DJVMDIRM", 20);
        const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
        QTest::newRow("djvu by content") << "scan.bin" << djvu << "djvu";
        QTest::newRow("djvu content named pdf") << "scan.pdf" << djvu << "djvu";
        QTest::newRow("pdf content named djvu") << "book.djvu" << pdf << "pdf";
        QTest::newRow("pdf header after a line") << "book" << QByteArray("junk line\n") + pdf << "pdf";
        QTest::newRow("pdf by name, any case") << "BOOK.PDF" << QByteArray("nothing") << "pdf";
        QTest::newRow("djv by name") << "book.djv" << QByteArray("nothing") << "djvu";
        QTest::newRow("missing, by name") << "gone.djvu" << QByteArray() << "djvu";
        QTest::newRow("text by name") << "notes.md" << QByteArray("# notes") << "text";
        QTest::newRow("the last suffix counts") << "book.pdf.txt" << QByteArray("see the book") << "text";
        QTest::newRow("a suffix needs a name before it") << "pdf" << QByteArray("nothing") << "";
        QTest::newRow("comic book by name") << "issue.CBZ" << QByteArray("PK\x03\x04 zipped") << "comic";
        QTest::newRow("comic book in 7z") << "issue.cb7" << QByteArray("7z\xbc\xaf\x27\x1c") << "comic";
        QTest::newRow("packed document by name") << "book.pdf.zip" << QByteArray("PK\x03\x04 zipped") << "packed";
        QTest::newRow("packed in RAR") << "book.rar" << QByteArray("Rar!\x1a\x07\x01") << "packed";
        QTest::newRow("a PDF stored in a zip is the zip's")
            << "book.zip" << QByteArray("PK\x03\x04\x14\0\0\0\0\0book.pdf") + pdf << "packed";
        QTest::newRow("a PDF misnamed zip is a PDF") << "book.zip" << pdf << "pdf";
        QTest::newRow("unknown: a word processor's") << "book.doc" << QByteArray("\xD0\xCF\x11\xE0 ole") << "";
        QTest::newRow("unknown: no suffix") << "README" << QByteArray("read me") << "";
        QTest::newRow("picture: for the page sources") << "pic.png" << QByteArray("\x89PNG\r\n\x1a\n") << "";
    }
    void recognises() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, format);
        const QString path = bytes.isEmpty() ? m_dir(file) : m_dir.file(QTest::currentDataTag() + ("/" + file), bytes);
        const DocumentFormat *found = FindDocumentFormat(path);
        QCOMPARE(found ? QString::fromLatin1(found->name) : QString(), format);
    }

    // A line whose page source or text reader is not linked where the table says shows
    // nothing, or reads no text, with no word about it.
    void readersRegistered() {
        int formats = 0;
        for (const DocumentFormat &f : DocumentFormats()) {
            ++formats;
            QVERIFY2(f.pagesModule || f.textModule, f.name);
            if (f.pagesModule)
                QVERIFY2(RegisteredPageSource(f.name), f.name);
            if (f.textModule)
                QVERIFY2(RegisteredTextReader(f.name), f.name);
        }
        QVERIFY(formats >= 3);
        QVERIFY(!RegisteredPageSource("no such format"));
        QVERIFY(!RegisteredTextReader("no such format"));
        QString error;
        QVERIFY(!OpenRegisteredText("no such format", m_dir("x"), &error));
        QVERIFY(!error.isEmpty());
    }

    // ... and the modules of the command line that the table names have them too.
    void modulesHaveReaders() {
        for (const DocumentFormat &f : DocumentFormats()) {
            for (const char *module : {f.pagesModule, f.textModule}) {
                if (!module)
                    continue;
                const QByteArray file = TOMESIFTER_BINARY_DIR "/tomesifter-cli-" + QByteArray(module) + ".so";
                // Lazily: the renderers call back into the tool, which is not here.
                void *handle = dlopen(file.constData(), RTLD_LAZY | RTLD_LOCAL);
                QVERIFY2(handle, dlerror());
                if (module == f.pagesModule) {
                    QVERIFY2(dlsym(handle, ("tome_cli_render_" + QByteArray(module)).constData()), file.constData());
                    continue;
                }
                auto open = reinterpret_cast<ModuleOpenText>(dlsym(handle, "tome_cli_open_text"));
                QVERIFY2(open, file.constData());
                // A reader that is there fails on a missing file in its own words.
                QString error;
                QVERIFY(!open(f.name, m_dir("none"), &error));
                QVERIFY2(!error.isEmpty() && !error.contains("linked in"), qPrintable(f.name + (": " + error)));
            }
        }
    }
};

QTEST_MAIN(TestFormats)
#include "tst_formats.moc"
