// The smallest Qt Widgets program that opens a window: the yardstick for start-up.
// With --label the window shows one line of text, so it also loads the fonts.
#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char **argv) {
    const bool label = argc > 1 && std::strcmp(argv[1], "--label") == 0;
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("minimal"));
    w.resize(666, 573);
    if (label)
        (new QLabel(QStringLiteral("Tomesifter"), &w))->move(20, 20);
    w.show();
    return app.exec();
}
