// The window's ISBN search of a search that matches every record of the database named
// by ISBN_DB: how long the window's event loop went at most without running (a timer
// every 10 ms notes the largest gap), and how much the process's peak memory grew per
// record found, the list shown and scrolled to its end. Prints "name value" lines.
#include "bench/FormsBench.h"
#include "names/IsbnController.h"
#include "names/IsbnDatabase.h"
#include "names/IsbnFoundList.h"
#include "names/NamesController.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {
// A field of /proc/self/status in kB.
long StatusKb(const char *field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field))).trimmed().split(' ').first().toLong();
    return -1;
}

template <typename Done>
void RunUntil(Done done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}
}  // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir documents;
    FormsBench bench(documents.path(), QStringLiteral("*.pdf"), {});
    TFormTomesifter *w = bench.w();
    PageControlAll(w)->setCurrentWidget(TabSheet6(w));
    w->resize(1200, 900);
    w->show();

    EditNBazaISBN(w)->setText(qEnvironmentVariable("ISBN_DB"));
    ButtonLoadInMem(w)->click();
    IsbnController *work = w->Names->IsbnWork();
    RunUntil([work] { return !work->Loading(); });
    const qsizetype records = w->Names->IsbnTables()->RecordCount();
    if (records == 0) {
        std::fprintf(stderr, "cannot load ISBN_DB\n");
        return 1;
    }

    // The peak from here on: the search and the list alone.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    clear.close();
    const long before = StatusKb("VmRSS:");

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    QTimer ticks;
    ticks.setInterval(10);
    QObject::connect(&ticks, &QTimer::timeout, [&] { longest = std::max(longest, sinceTick.restart()); });
    bool finished = false;
    QObject::connect(work, &IsbnController::searchFinished, [&] { finished = true; });
    sinceTick.start();
    ticks.start();
    QElapsedTimer search;
    search.start();
    EditPoisk(w)->setText(QString());
    ButtonPoiskIsbn(w)->click();
    RunUntil([&] { return finished; });
    const qint64 searchMs = search.elapsed();
    // The list laid out to its last row and scrolled there, as a user would look.
    IsbnFoundList *list = MemoPoiskISBN(w);
    QElapsedTimer settle;
    settle.start();
    RunUntil([&] { return settle.elapsed() > 3000; });
    list->scrollToBottom();
    settle.restart();
    RunUntil([&] { return settle.elapsed() > 1000; });
    ticks.stop();
    const long peak = StatusKb("VmHWM:");
    const int rows = list->model()->rowCount();

    std::printf("records %lld\n", static_cast<long long>(records));
    std::printf("rows %d\n", rows);
    std::printf("search_ms %lld\n", static_cast<long long>(searchMs));
    std::printf("longest_gap_ms %lld\n", static_cast<long long>(longest));
    std::printf("peak_growth_mb %.1f\n", double(peak - before) / 1024.0);
    std::printf("bytes_per_row %.1f\n", rows ? double(peak - before) * 1024.0 / rows : 0.0);
    std::printf("last_row %s\n", qPrintable(list->model()->index(rows - 1, 0).data().toString()));
    return rows == records ? 0 : 1;
}
