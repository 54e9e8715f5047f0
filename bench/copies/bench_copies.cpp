// The program's own copies of library code against the library: Windows-1251, the
// ISBN file's UTF-8, the page PNG writer, the button icons.
#include "../OffscreenBenchMain.h"
#include "names/IsbnUtf8.h"
#include "platform/Cp1251.h"
#include "platform/SvgIcon.h"
#include "viewer/PngFile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageWriter>
#include <QPixmapCache>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <png.h>
#include <zlib.h>

namespace {
// 8 MB of Russian text with Latin words and digits, as a catalogue holds it.
const QString &text() {
    // Built on the first call and shared by the benchmarks after it. Whole lines are appended
    // until there are at least 8388608 UTF-16 units, so the text always ends in a line break and
    // overshoots by less than one line.
    static const QString t = [] {
        const QString line = QString::fromUtf8("Кузнецов А.В. Физика твёрдого тела 1984г. 512с. ISBN 5-02-013945-6; Knuth D. The Art\n");
        QString s;
        while (s.size() < (8 << 20))
            s += line;
        return s;
    }();
    return t;
}
// Windows-1251 takes one byte a character, so this array's size is also the character count; the
// encoding and decoding benchmarks both give their rate over it and can be compared directly.
const QByteArray &cp1251() { static const QByteArray b = Cp1251::EncodeText(text()); return b; }
const QByteArray &utf8() { static const QByteArray b = text().toUtf8(); return b; }

void Cp1251DecodeText(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp1251::DecodeText(cp1251()));
    state.SetBytesProcessed(state.iterations() * cp1251().size());
}
void Cp1251DecodeIcu(benchmark::State &state) {
    for (auto _ : state) {
        QStringDecoder d("windows-1251");
        // decode() gives a lazy result; only the conversion to QString does the decoding, so
        // without it nothing would be measured. The decoder is made anew in each pass and its
        // making is timed.
        benchmark::DoNotOptimize(QString(d.decode(cp1251())));
    }
    state.SetBytesProcessed(state.iterations() * cp1251().size());
}
void Cp1251EncodeText(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(Cp1251::EncodeText(text()));
    state.SetBytesProcessed(state.iterations() * cp1251().size());
}
void Cp1251EncodeIcu(benchmark::State &state) {
    for (auto _ : state) {
        QStringEncoder e("windows-1251");
        // As in decoding, the conversion to QByteArray is what makes the lazy encode() run.
        benchmark::DoNotOptimize(QByteArray(e.encode(text())));
    }
    state.SetBytesProcessed(state.iterations() * cp1251().size());
}
// One character at a time, as the program's rules ask (upper-casing, character sets).
void Cp1251HoldsTable(benchmark::State &state) {
    for (auto _ : state) {
        int n = 0;
        for (QChar c : text())
            n += Cp1251::Holds(c);
        // The sum hands the result of every call on, so the compiler cannot drop the loop.
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(state.iterations() * cp1251().size());
}
void Cp1251HoldsIcu(benchmark::State &state) {
    const QString &t = text();
    // Made once, outside the timing, so that the passes measure the calls alone. Stateless: each
    // character is encoded as a text of its own, with nothing carried into the next call.
    QStringEncoder e("windows-1251", QStringEncoder::Flag::Stateless);
    for (auto _ : state) {
        int n = 0;
        for (qsizetype i = 0; i < (1 << 20); ++i) {  // an eighth: one character per call
            QByteArray b = e.encode(QStringView(t).mid(i, 1));
            n += !e.hasError();
        }
        benchmark::DoNotOptimize(n);
    }
    // Only 1 << 20 characters were tried, one byte each, so the rate is taken over that many and
    // not over the whole text as in Cp1251HoldsTable.
    state.SetBytesProcessed(state.iterations() * (1 << 20));
}

void Utf8CheckOwn(benchmark::State &state) {
    const auto *s = reinterpret_cast<const unsigned char *>(utf8().constData());
    for (auto _ : state)
        benchmark::DoNotOptimize(IsbnData::CheckUtf8(s, 0, std::size_t(utf8().size()), true));
    state.SetBytesProcessed(state.iterations() * utf8().size());
}
void Utf8CheckQt(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArrayView(utf8()).isValidUtf8());
    state.SetBytesProcessed(state.iterations() * utf8().size());
}
void Utf8DecodeOwn(benchmark::State &state) {
    const auto *s = reinterpret_cast<const unsigned char *>(utf8().constData());
    // As many UTF-16 units as there are bytes is always enough: sequences of one to three bytes
    // give one unit and those of four bytes give two. The buffer is reused by every pass, while
    // Utf8DecodeQt makes a new string each time.
    QString out(utf8().size(), Qt::Uninitialized);
    for (auto _ : state)
        benchmark::DoNotOptimize(IsbnData::DecodeUtf8(reinterpret_cast<char16_t *>(out.data()), s, s + utf8().size()));
    state.SetBytesProcessed(state.iterations() * utf8().size());
}
void Utf8DecodeQt(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(QString::fromUtf8(utf8()));
    state.SetBytesProcessed(state.iterations() * utf8().size());
}

// The fields of the ISBN records, decoded one by one as a search reads them: the same
// text in pieces of a few dozen bytes, cut at field ends.
const QList<QByteArrayView> &fields() {
    // The views point into the static array of utf8(), which must stay unchanged while they are
    // used. The three separators are ASCII and no byte of a longer UTF-8 sequence is, so a cut
    // never splits a character.
    static const QList<QByteArrayView> f = [] {
        QList<QByteArrayView> out;
        const QByteArray &u = utf8();
        qsizetype start = 0;
        for (qsizetype i = 0; i < u.size(); ++i)
            if (u[i] == ';' || u[i] == '\n' || u[i] == '.') {
                // The separator belongs to no field. One line gives seven: "Кузнецов А" (19
                // bytes), "В" (2 bytes), and so on to " The Art". The text ends in a separator, so
                // no tail is left over after the loop.
                out << QByteArrayView(u.constData() + start, i - start);
                start = i + 1;
            }
        return out;
    }();
    return f;
}
void Utf8FieldsOwn(benchmark::State &state) {
    QString out(utf8().size(), Qt::Uninitialized);
    for (auto _ : state) {
        auto *o = reinterpret_cast<char16_t *>(out.data());
        for (QByteArrayView f : fields()) {
            const auto *s = reinterpret_cast<const unsigned char *>(f.data());
            // The returned pointer is where the next field goes, so the fields lie back to back.
            // Together they are shorter than utf8() by their separators, and the buffer cannot
            // overflow.
            o = IsbnData::DecodeUtf8(o, s, s + f.size());
        }
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(state.iterations() * utf8().size());
}
void Utf8FieldsQt(benchmark::State &state) {
    QString out(utf8().size(), Qt::Uninitialized);
    // Stateless, so that one decoder serves all fields and each is taken as a complete text.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    for (auto _ : state) {
        QChar *o = out.data();
        for (QByteArrayView f : fields())
            o = decoder.appendToBuffer(o, f);
        benchmark::DoNotOptimize(o);
    }
    state.SetBytesProcessed(state.iterations() * utf8().size());
}

// A page in grey as the command line draws it: BENCH_PAGE (run.sh draws a page of a
// DjVu book at 2480 px), else paper with lines of letter strokes.
const QImage &page() {
    static const QImage p = [] {
        // Converted to one byte a pixel, the layout the writers below are given.
        if (!qEnvironmentVariableIsEmpty("BENCH_PAGE"))
            return QImage(qEnvironmentVariable("BENCH_PAGE")).convertToFormat(QImage::Format_Grayscale8);
        QImage img(2480, 3508, QImage::Format_Grayscale8);
        img.fill(255);
        // 52 lines of text, 30 rows high and 60 apart, the last at y = 3260 and ending at row 3289
        // of 3508.
        for (int y = 200; y < 3300; y += 60)
            for (int r = 0; r < 30; ++r)
                for (int x = 200 + (y % 7); x < 2280; x += 11)
                    for (int k = 0; k < 3 + (x + r) % 4; ++k)
                        img.scanLine(y + r)[x + k] = uchar((x * 7 + r * 13) % 90);
        return img;
    }();
    return p;
}
// Holds the files of the PNG benchmarks and is removed with them when the program ends.
QTemporaryDir &dir() { static QTemporaryDir d; return d; }

void PngOwn(benchmark::State &state) {
    const QString path = dir().filePath("own.png");
    QString error;
    // bytesPerLine is passed beside the width because QImage pads its rows to four bytes, which
    // matters for a BENCH_PAGE whose width is no multiple of four.
    for (auto _ : state)
        WritePng(path, page().constBits(), page().width(), page().height(), page().bytesPerLine(), 1, &error);
    // Taken after the loop, from the file the last pass left, so that speed can be weighed against
    // size.
    state.counters["KB"] = double(QFileInfo(path).size()) / 1024;
}
// libpng with the settings the own writer uses: no filter, deflate level 1, runs.
void PngLibpng(benchmark::State &state) {
    const QByteArray path = QFile::encodeName(dir().filePath("libpng.png"));
    for (auto _ : state) {
        FILE *f = std::fopen(path.constData(), "wb");
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)))
            state.SkipWithError("libpng failed");
        png_init_io(png, f);
        png_set_IHDR(png, info, png_uint_32(page().width()), png_uint_32(page().height()), 8, PNG_COLOR_TYPE_GRAY,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // The filter, level and strategy have to be set before the first row is written, since
        // compression starts with it.
        png_set_filter(png, 0, PNG_FILTER_NONE);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_write_info(png, info);
        for (int y = 0; y < page().height(); ++y)
            png_write_row(png, page().constScanLine(y));
        png_write_end(png, nullptr);
        // Destroyed before the file is closed, as png writes through f. Closing is part of the
        // timed pass because it flushes what stdio still buffers.
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
    }
    state.counters["KB"] = double(QFileInfo(QFile::decodeName(path)).size()) / 1024;
}
void PngQtWriter(benchmark::State &state) {
    const QString path = dir().filePath("qt.png");
    for (auto _ : state) {
        QImageWriter w(path, "png");
        // The argument given at registration: -1 leaves the compression to Qt's default, 10 asks
        // for a set one.
        w.setCompression(int(state.range(0)));
        w.write(page());
    }
    state.counters["KB"] = double(QFileInfo(path).size()) / 1024;
}

// The fifteen strip and dialog buttons' icons made and drawn at 24 px for the first time,
// as at start.
const QStringList &icons() {
    // Read once, so that listing the resource folder is not repeated in the passes. The entries
    // are bare names, hence the ":/icons/" put before them below.
    static const QStringList l = QDir(":/icons").entryList({"*.svg"});
    return l;
}
void IconsOwnEngine(benchmark::State &state) {
    for (auto _ : state) {
        QPixmapCache::clear();  // each time the first painting
        for (const QString &name : icons())
            benchmark::DoNotOptimize(SvgIcon(":/icons/" + name).pixmap(24, 24));
    }
}
void IconsQtSvgEngine(benchmark::State &state) {
    for (auto _ : state)
        for (const QString &name : icons())
            benchmark::DoNotOptimize(QIcon(":/icons/" + name).pixmap(24, 24));
}
}  // namespace

BENCHMARK(Cp1251DecodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp1251DecodeIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp1251EncodeText)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp1251EncodeIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp1251HoldsTable)->Unit(benchmark::kMillisecond);
BENCHMARK(Cp1251HoldsIcu)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8CheckOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8CheckQt)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8DecodeOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8DecodeQt)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8FieldsOwn)->Unit(benchmark::kMillisecond);
BENCHMARK(Utf8FieldsQt)->Unit(benchmark::kMillisecond);
// Measured by the wall clock, as for the other PNG writers: time spent waiting on the file would
// not show in the processor time of this thread.
BENCHMARK(PngOwn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngLibpng)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngQtWriter)->Arg(-1)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(IconsOwnEngine)->Unit(benchmark::kMillisecond);
BENCHMARK(IconsQtSvgEngine)->Unit(benchmark::kMillisecond);

// The registrations above run before main; the macro's main then makes the QApplication, which the
// pixmaps of the icon benchmarks need, before it runs them.
TOME_OFFSCREEN_BENCHMARK_MAIN();
