#pragma once
// The main of a benchmark that drives the program's windows: a widget application on
// the offscreen platform, then the registered benchmarks.
#include <QApplication>

#include <benchmark/benchmark.h>

#define TOME_OFFSCREEN_BENCHMARK_MAIN()                 \
    int main(int argc, char **argv) {                   \
        qputenv("QT_QPA_PLATFORM", "offscreen");        \
        QApplication app(argc, argv);                   \
        benchmark::Initialize(&argc, argv);             \
        benchmark::RunSpecifiedBenchmarks();            \
        benchmark::Shutdown();                          \
        return 0;                                       \
    }
