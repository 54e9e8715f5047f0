// The viewer with its documents decoded in the helper process, as in the window: bad
// documents cost themselves only, a helper that hangs, crashes or runs out of memory
// costs its document only, the helper may neither write files nor reach the network, and
// its recognition engine runs on one thread.
#include "decoder/DecoderClient.h"
#include "decoder/Protocol.h"
#include "decoder/RemoteDecoding.h"
#include "tests/common/TestDir.h"
#include "tests/viewer/BookFixtures.h"
#include "tests/viewer/TextFixtures.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/DocumentFormats.h"
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageBasics.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QElapsedTimer>
#include <QTest>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace ViewerFixtures;
using namespace TextFixtures;

namespace {
// Page objects, after the catalogue (1) and the page tree (2).
QByteArray pageObject(int contents = 0) {
    QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400]";
    if (contents)
        page += " /Contents " + QByteArray::number(contents) + " 0 R /Resources << /Font << /F1 4 0 R >> >>";
    return page + " >>";
}

QByteArray manyPages(int pages) {
    QByteArray kids;
    kids.reserve(pages * 10);
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", QByteArray()};
    for (int i = 0; i < pages; ++i) {
        kids += QByteArray::number(i + 3) + " 0 R ";
        objects << pageObject();
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>";
    return PdfObjects::File(objects);
}

// A page tree that lists itself among its kids.
QByteArray loopedTree() {
    return PdfObjects::File({"<< /Type /Catalog /Pages 2 0 R >>",
                             "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>", pageObject()});
}

QByteArray textRuns(int runs) {
    QByteArray content;
    content.reserve(runs * 32);
    for (int i = 0; i < runs; ++i)
        content += "BT /F1 4 Tf " + QByteArray::number(i % 290) + " " + QByteArray::number((i / 290) % 400) +
                   " Td (a) Tj ET\n";
    return PdfObjects::File({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                             pageObject(5), "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
                             "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
                                 "\nendstream"});
}

// Standard security with a user password: nothing can be read without it.
QByteArray encrypted() {
    const QByteArray file = PdfObjects::File({"<< /Type /Catalog /Pages 2 0 R >>",
                                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", pageObject(),
                                              "<< /Filter /Standard /V 1 /R 2 /P -4 /O <" + QByteArray(64, 'a') +
                                                  "> /U <" + QByteArray(64, 'b') + "> >>"});
    QByteArray out = file;
    return out.replace("/Root 1 0 R", "/Root 1 0 R /Encrypt 4 0 R /ID [<0123456789abcdef0123456789abcdef> "
                                      "<0123456789abcdef0123456789abcdef>]");
}

QByteArray randomBytes(int n) {
    QByteArray bytes(n, '\0');
    quint32 x = 12345;
    for (char &c : bytes) {
        x = x * 1103515245 + 12345;
        c = char(x >> 24);
    }
    return bytes;
}

// A seam request to the helper: what it gave back (an errno), or -1 when no answer came.
int askSeam(DecoderClient &client, const QString &what, const QString &argument, DecoderFailure *failure = nullptr) {
    DecoderProtocol::Writer w;
    w << quint8(DecoderProtocol::Op::Seam) << what << argument;
    const DecoderClient::Reply reply = client.Ask(w.body);
    if (failure)
        *failure = reply.failure;
    qint32 result = -1;
    if (reply.failure == DecoderFailure::None)
        DecoderProtocol::Reader(reply.body) >> result;
    return result;
}
}  // namespace

class TestDecoder : public QObject {
    Q_OBJECT
    TestDir m_dir;
    std::unique_ptr<DocumentViewer> m_viewer;

    DocumentViewer &viewer() {
        if (!m_viewer) {
            m_viewer = std::make_unique<DocumentViewer>();
            m_viewer->resize(300, 400);
            m_viewer->show();
        }
        return *m_viewer;
    }
    // Shows the file and waits until it is complete (the time limit and a little more).
    bool show(const QString &file) {
        DocumentViewer &v = viewer();
        v.Navigate(m_dir(file));
        return QTest::qWaitFor([&] { return v.ReadyState() == 4; }, 15000);
    }
    // The next, good document shows its pages.
    void goodAfter() {
        QVERIFY(show("good.pdf"));
        QVERIFY2(!viewer().ShowsNotice(), qPrintable(viewer().NoticeText()));
        QCOMPARE(viewer().PageCount(), 3);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(!RemoteDecoding::HelperProgram().isEmpty(), "TOMESIFTER_DECODER names no helper");
        RemoteDecoding::Start();
        QVERIFY(MakePdf(m_dir("good.pdf"), 3));
        const QString djvu = MakeDjvu(m_dir("good.djvu"), 2, m_dir.dir("scratch"));
        QVERIFY2(djvu.isEmpty(), qPrintable(djvu));
        m_dir.file("looped.pdf", loopedTree());
        m_dir.file("runs.pdf", textRuns(300000));
        m_dir.file("pages.pdf", manyPages(100000));
        const QByteArray good = m_dir.read("good.pdf");
        m_dir.file("truncated.pdf", good.left(good.size() / 3));
        m_dir.file("random.pdf", randomBytes(20000));
        m_dir.file("encrypted.pdf", encrypted());
        m_dir.file("denied.pdf", good);
        chmod(qPrintable(m_dir("denied.pdf")), 0);
        QVERIFY(mkfifo(qPrintable(m_dir("fifo.pdf")), 0600) == 0);
        m_dir.dir("folder.pdf");
    }
    void cleanupTestCase() {
        m_viewer.reset();
        RemoteDecoding::Stop();
    }

    // Each document shows its pages or says why it cannot, and the next one shows.
    void badDocuments_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("pages");      // shown with so many pages; 0: the notice
        QTest::addColumn<QString>("notice");  // what the notice says
        const QString damaged = OpenFailureText(OpenFailure::Damaged);
        QTest::newRow("djvu") << "good.djvu" << 2 << "";
        QTest::newRow("page tree holding itself")
            << "looped.pdf" << 0 << damaged + "\n\nlooped.pdf\n(" + DecoderFailureText(DecoderFailure::TimeLimit) + ")";
        QTest::newRow("100,000 pages") << "pages.pdf" << 100000 << "";
        QTest::newRow("truncated") << "truncated.pdf" << 0 << "Файл повреждён или не читается.";
        QTest::newRow("random bytes") << "random.pdf" << 0 << "Файл повреждён или не читается.";
        QTest::newRow("encrypted") << "encrypted.pdf" << 0 << "Файл повреждён или не читается.";
        QTest::newRow("pipe in its place") << "fifo.pdf" << 0 << "Файл не найден.";
        QTest::newRow("folder in its place") << "folder.pdf" << 0 << "Файл не найден.";
        QTest::newRow("no permission") << "denied.pdf" << 0 << "Нет доступа к файлу.";
    }
    void badDocuments() {
        QFETCH(QString, file);
        QFETCH(int, pages);
        QFETCH(QString, notice);
        if (file == QLatin1String("denied.pdf") && geteuid() == 0)
            QSKIP("root reads every file");
        QVERIFY(show(file));
        if (pages > 0) {
            QVERIFY2(!viewer().ShowsNotice(), qPrintable(viewer().NoticeText()));
            QCOMPARE(viewer().PageCount(), pages);
        } else {
            QVERIFY(viewer().ShowsNotice());
            QVERIFY2(viewer().NoticeText().contains(notice), qPrintable(viewer().NoticeText()));
        }
        goodAfter();
    }

    // A page of 300,000 text runs is drawn or given up within the time limit; either
    // way the next document shows at once after it.
    void longPage() {
        QVERIFY(show("runs.pdf"));
        if (viewer().ShowsNotice())
            QVERIFY2(viewer().NoticeText().contains(DecoderFailureText(DecoderFailure::TimeLimit)),
                     qPrintable(viewer().NoticeText()));
        else
            QCOMPARE(viewer().PageCount(), 1);
        goodAfter();
    }

    // The helper failing while it draws a page: the document says why, the next shows.
    void helperFails_data() {
        QTest::addColumn<QString>("seam");
        QTest::addColumn<bool>("killed");  // killed by the test while it sleeps
        QTest::addColumn<int>("reason");
        QTest::newRow("hangs") << "sleep:60000" << false << int(DecoderFailure::TimeLimit);
        QTest::newRow("killed") << "sleep:60000" << true << int(DecoderFailure::Crashed);
        QTest::newRow("out of memory") << "allocate:3000000000" << false << int(DecoderFailure::MemoryLimit);
        QTest::newRow("crashes") << "crash" << false << int(DecoderFailure::Crashed);
    }
    void helperFails() {
        QFETCH(QString, seam);
        QFETCH(bool, killed);
        QFETCH(int, reason);
        DecoderClient &pages = *RemoteDecoding::PagesClient();
        QVERIFY(show("good.djvu"));  // the helper is up
        QCOMPARE(askSeam(pages, QStringLiteral("next-render"), seam), 0);
        const pid_t pid = pages.Pid();
        viewer().Navigate(m_dir("good.pdf"));
        if (killed) {
            QTest::qWait(300);
            kill(pid, SIGKILL);
        }
        QVERIFY(QTest::qWaitFor([&] { return viewer().ReadyState() == 4 && viewer().ShowsNotice(); }, 15000));
        QVERIFY2(viewer().NoticeText().contains(OpenFailureText(OpenFailure::Damaged)), qPrintable(viewer().NoticeText()));
        QVERIFY2(viewer().NoticeText().contains(DecoderFailureText(DecoderFailure(reason))),
                 qPrintable(viewer().NoticeText()));
        goodAfter();
    }

    // Through the helper too, a book is painted at its cover before its pages are counted,
    // and its count grows to that of its text read whole; a book found damaged after its
    // cover is shown as damaged.
    void bookCountedAfterItsCover_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("readable");
        QTest::newRow("book") << "book.fb2" << true;
        QTest::newRow("damaged after its description") << "broken.fb2" << false;
    }
    void bookCountedAfterItsCover() {
        QFETCH(QString, file);
        QFETCH(bool, readable);
        const QByteArray book = BookFixtures::Fb2(QStringLiteral("UTF-8"), {4, 4, 4});
        m_dir.file("book.fb2", book);
        m_dir.file("broken.fb2", QByteArray(book).replace("</section><section>", "</sectio><section>"));
        int all = 0;
        if (readable) {
            QString error;
            const std::unique_ptr<DocumentText> text = RemoteDecoding::OpenText(
                *RemoteDecoding::ReadersClient(), *FindDocumentFormat(m_dir(file)), m_dir(file), &error);
            QVERIFY2(text, qPrintable(error));
            all = text->pageCount();
            QVERIFY(all > 10);
        }
        DecoderClient &pages = *RemoteDecoding::PagesClient();
        QVERIFY(show("good.pdf"));  // the helper is up
        QCOMPARE(askSeam(pages, QStringLiteral("hold-count"), QStringLiteral("1")), 0);
        QVERIFY(show(file));
        QCOMPARE(viewer().PageCount(), 1);
        QVERIFY(!viewer().PageCountFinal());
        QVERIFY(!viewer().ShowsNotice());
        QCOMPARE(askSeam(pages, QStringLiteral("hold-count"), QStringLiteral("0")), 0);
        QTRY_VERIFY(viewer().PageCountFinal());
        QCOMPARE(viewer().ShowsNotice(), !readable);
        QCOMPARE(viewer().PageCount(), all);
        if (!readable)
            QVERIFY2(viewer().NoticeText().contains(OpenFailureText(OpenFailure::Damaged)),
                     qPrintable(viewer().NoticeText()));
        goodAfter();
    }

    // A count the helper gives for a book being counted that no book can have (fewer
    // pages than it had, fewer than none, more than any document) shows the book as
    // damaged, and the next document shows.
    void brokenCount_data() {
        QTest::addColumn<int>("count");
        QTest::newRow("fewer than before") << 0;
        QTest::newRow("fewer than none") << -5;
        QTest::newRow("more than any document") << DecoderProtocol::kMostPages + 1;
    }
    void brokenCount() {
        QFETCH(int, count);
        m_dir.file("book.fb2", BookFixtures::Fb2(QStringLiteral("UTF-8"), {4, 4, 4}));
        DecoderClient &pages = *RemoteDecoding::PagesClient();
        QVERIFY(show("good.pdf"));
        QCOMPARE(askSeam(pages, QStringLiteral("hold-count"), QStringLiteral("1")), 0);
        QVERIFY(show("book.fb2"));
        QVERIFY(!viewer().PageCountFinal());
        QCOMPARE(askSeam(pages, QStringLiteral("next-count"), QString::number(count)), 0);
        QTRY_VERIFY(viewer().ShowsNotice());
        QVERIFY2(viewer().NoticeText().contains(OpenFailureText(OpenFailure::Damaged)),
                 qPrintable(viewer().NoticeText()));
        QCOMPARE(askSeam(pages, QStringLiteral("hold-count"), QStringLiteral("0")), 0);
        goodAfter();
    }

    // A helper killed while it waits is replaced before the next document is asked for.
    void helperKilledBetweenRequests() {
        QVERIFY(show("good.djvu"));
        const pid_t pid = RemoteDecoding::PagesClient()->Pid();
        QVERIFY(pid > 0);
        kill(pid, SIGKILL);
        QTest::qWait(200);
        goodAfter();
        QVERIFY(RemoteDecoding::PagesClient()->Pid() != pid);
    }

    // A viewer whose helper hangs closes at once, and a newer document does not wait
    // for the page of the one before.
    void hungHelperHoldsNothingUp() {
        DecoderClient &pages = *RemoteDecoding::PagesClient();
        QVERIFY(show("good.djvu"));
        QCOMPARE(askSeam(pages, QStringLiteral("next-render"), QStringLiteral("sleep:60000")), 0);
        viewer().Navigate(m_dir("good.pdf"));
        QTest::qWait(200);
        QElapsedTimer t;
        t.start();
        goodAfter();
        QVERIFY2(t.elapsed() < 5000, "the newer document waited for the hung page");
        QCOMPARE(askSeam(pages, QStringLiteral("next-render"), QStringLiteral("sleep:60000")), 0);
        viewer().Navigate(m_dir("good.djvu"));
        QTest::qWait(200);
        t.restart();
        m_viewer.reset();
        QVERIFY2(t.elapsed() < 3000, "closing waited for the hung page");
    }

    // What the readers in the background ask (information and outline, text and
    // words), and the text layer of the viewer's document, come from the helpers.
    void readers() {
        m_dir.file("outline.pdf", PdfWithOutline(3, {{QStringLiteral("Глава первая"), 0}, {QStringLiteral("Глава третья"), 2}},
                                                 {{"Title", QStringLiteral("Война и мир")}, {"Author", QStringLiteral("Толстой")}}));
        const std::atomic<bool> never{false};
        const DocumentInfo info = ReadDocumentInfo(m_dir("outline.pdf"), never);
        QCOMPARE(info.format, QStringLiteral("PDF"));
        QCOMPARE(info.title, QStringLiteral("Война и мир"));
        QCOMPARE(info.author, QStringLiteral("Толстой"));
        QVERIFY(info.outlineRead);
        QCOMPARE(info.outline.size(), 2);
        QCOMPARE(info.outline[1].title, QStringLiteral("Глава третья"));
        QCOMPARE(info.outline[1].page, 2);

        QVERIFY(MakeTextPdf(m_dir("text.pdf")));
        const DocumentFormat *pdf = FindDocumentFormat(m_dir("text.pdf"));
        QVERIFY(pdf);
        QString error;
        const std::unique_ptr<DocumentText> text = OpenDocumentText(*pdf, m_dir("text.pdf"), &error);
        QVERIFY2(text, qPrintable(error));
        QCOMPARE(text->pageCount(), 3);
        QVERIFY2(text->pageText(0).contains(QStringLiteral("мир")), qPrintable(text->pageText(0)));
        QCOMPARE(text->pageWords(0).size(), 8);
        QCOMPARE(text->pageWords(0).last().line, 2);

        OpenedSource opened = RemoteDecoding::OpenPages(*RemoteDecoding::PagesClient(), m_dir("text.pdf"));
        QVERIFY(opened.source);
        std::unique_ptr<DocumentText> layer;
        QVERIFY(opened.source->TextLayer(&layer));
        QVERIFY(layer);
        QCOMPARE(layer->pageWords(2).size(), 2);
        const QImage page = opened.source->Render(0, QSize(300, 424));
        QCOMPARE(page.size(), QSize(300, 424));
        QVERIFY(page.pixelColor(2, 2) == Qt::white);
    }

    // Pages come in memory files the helper draws into again once the window has let go
    // of them: a page the window holds keeps its pixels whatever is drawn after it, a page
    // drawn where another was is whole, and pages let go of leave few files behind.
    void pageMemory_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("hold");  // the window keeps every page drawn
        QTest::newRow("PDF, each let go") << "good.pdf" << false;
        QTest::newRow("PDF, all held") << "good.pdf" << true;
        QTest::newRow("DjVu, each let go") << "good.djvu" << false;
        QTest::newRow("DjVu, all held") << "good.djvu" << true;
    }
    void pageMemory() {
        QFETCH(QString, file);
        QFETCH(bool, hold);
        DecoderClient &client = *RemoteDecoding::PagesClient();
        OpenedSource opened = RemoteDecoding::OpenPages(client, m_dir(file));
        QVERIFY(opened.source);
        const int pages = opened.source->PageCount();
        // Two sizes, near enough for a file of the larger to take a page of the smaller.
        const QList<QSize> sizes{QSize(300, 424), QSize(260, 368)};
        QMap<QPair<int, int>, QImage> first;  // each page at each size as first drawn, copied
        QList<QPair<QPair<int, int>, QImage>> held;
        for (int round = 0; round < 16; ++round) {
            const QPair<int, int> key(round % pages, (round / pages) % 2);
            const QImage image = opened.source->Render(key.first, sizes[key.second]);
            QCOMPARE(image.size(), sizes[key.second]);
            QVERIFY(NotBlank(image));
            if (!first.contains(key))
                first.insert(key, image.copy());
            QVERIFY2(image == first.value(key), qPrintable(QStringLiteral("round %1").arg(round)));
            if (hold)
                held.append({key, image});
        }
        for (const auto &[key, image] : held)
            QVERIFY2(image == first.value(key), "a page held was drawn over");
        const pid_t pid = client.Pid();
        int files = 0;
        const QString fds = QStringLiteral("/proc/%1/fd/").arg(pid);
        for (const QString &fd : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            char target[256] = {};
            if (readlink(qPrintable(fds + fd), target, sizeof target - 1) > 0)
                files += std::strstr(target, "memfd:tomesifter-page") ? 1 : 0;
        }
        QVERIFY2(hold ? files >= held.size() : files <= 4, qPrintable(QString::number(files)));
        // Pages held outlive their helper and are let go of after it.
        client.Restart();
        for (const auto &[key, image] : held)
            QVERIFY(image == first.value(key));
        held.clear();
        opened = RemoteDecoding::OpenPages(client, m_dir(file));
        QVERIFY(opened.source);
        QVERIFY(opened.source->Render(0, sizes[0]) == first.value({0, 0}));
    }

    // The helper's own limits: memory, files, network.
    void limits_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("failure");
        QTest::newRow("file for writing") << "write" << m_dir("written") << EACCES << int(DecoderFailure::None);
        QTest::newRow("file in /tmp") << "write" << QStringLiteral("/tmp/tomesifter-decoder-test") << EACCES
                                      << int(DecoderFailure::None);
        QTest::newRow("TCP socket") << "tcp" << QString() << EACCES << int(DecoderFailure::None);
        QTest::newRow("past the address space") << "allocate" << QStringLiteral("3000000000") << -1
                                                << int(DecoderFailure::MemoryLimit);
    }
    void limits() {
        QFETCH(QString, what);
        QFETCH(QString, argument);
        QFETCH(int, result);
        QFETCH(int, failure);
        DecoderFailure got = DecoderFailure::None;
        QCOMPARE(askSeam(*RemoteDecoding::ReadersClient(), what, argument, &got), result);
        QCOMPARE(int(got), failure);
        QVERIFY(!QFileInfo::exists(argument) || what != QLatin1String("write"));
    }

    // The helper's Tesseract runs on one OpenMP thread (its runtime reads the limit once,
    // as the helper starts), unless the user has set a limit of their own.
    void engineThreads_data() {
        QTest::addColumn<QByteArray>("given");  // the window's OMP_THREAD_LIMIT; empty: unset
        QTest::addColumn<QByteArray>("helper");
        QTest::newRow("unset") << QByteArray() << QByteArray("OMP_THREAD_LIMIT=1");
        QTest::newRow("set by the user") << QByteArray("4") << QByteArray("OMP_THREAD_LIMIT=4");
    }
    void engineThreads() {
        QFETCH(QByteArray, given);
        QFETCH(QByteArray, helper);
        const bool wasSet = qEnvironmentVariableIsSet("OMP_THREAD_LIMIT");
        const QByteArray was = qgetenv("OMP_THREAD_LIMIT");
        if (given.isEmpty())
            qunsetenv("OMP_THREAD_LIMIT");
        else
            qputenv("OMP_THREAD_LIMIT", given);
        DecoderClient client(RemoteDecoding::HelperProgram());
        if (wasSet)
            qputenv("OMP_THREAD_LIMIT", was);
        else
            qunsetenv("OMP_THREAD_LIMIT");
        // The helper's environment is there once it has been started (a moment after
        // posix_spawn has returned).
        const auto environment = [&client] {
            QFile file(QStringLiteral("/proc/%1/environ").arg(client.Pid()));
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        QByteArray entries;
        QTRY_VERIFY(!(entries = environment()).isEmpty());
        QByteArrayList limits;
        for (const QByteArray &entry : entries.split('\0'))
            if (entry.startsWith("OMP_THREAD_LIMIT="))
                limits << entry;
        QCOMPARE(limits, QByteArrayList{helper});
    }
};

int main(int argc, char **argv) {
    qputenv("TOMESIFTER_DECODER_SEAMS", "1");
    QApplication app(argc, argv);
    TestDecoder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_decoder.moc"
