// The smallest Qt Widgets program that opens a window: the yardstick for start-up.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QWidget w;
    w.setWindowTitle(QStringLiteral("minimal"));
    w.resize(666, 573);
    w.show();
    return app.exec();
}
