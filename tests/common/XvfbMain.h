/*
 * Expands to the whole entry point of a test program, whose exit code is Qt Test's result.
 */
#pragma once
// main() for tests that need a real X server: without DISPLAY they are skipped (77).
#include <QApplication>
#include <QtTest>

#include <cstdio>

// The platform is set before QApplication, which reads it while being constructed, and replaces an
// inherited value such as offscreen. An empty DISPLAY must return earlier still, as xcb without a
// server aborts the process. TestClass needs a default constructor.
#define TOME_XVFB_MAIN(TestClass)                                                  \
    int main(int argc, char **argv) {                                             \
        if (qEnvironmentVariableIsEmpty("DISPLAY")) {                             \
            std::puts("SKIP: no X server (DISPLAY is empty); ./test.sh starts one"); \
            return 77;                                                            \
        }                                                                         \
        qputenv("QT_QPA_PLATFORM", "xcb");                                        \
        QApplication app(argc, argv);                                             \
        TestClass tc;                                                             \
        QTEST_SET_MAIN_SOURCE_PATH                                                \
        return QTest::qExec(&tc, argc, argv);                                     \
    }
