// Another X client for the hot-key tests: a window with one line edit holding TEXT,
// the cursor at its end; every change of the selection is printed as "selected:<text>".
// usage: app_line_edit_client TITLE TEXT X Y
#include <QApplication>
#include <QLineEdit>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 5)
        return 2;
    QLineEdit edit(QString::fromUtf8(argv[2]));
    edit.setWindowTitle(QString::fromUtf8(argv[1]));
    edit.setGeometry(std::atoi(argv[3]), std::atoi(argv[4]), 240, 40);
    QObject::connect(&edit, &QLineEdit::selectionChanged, [&edit] {
        std::printf("selected:%s\n", edit.selectedText().toUtf8().constData());
        std::fflush(stdout);
    });
    edit.show();
    edit.end(false);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
