// Another X client for the drag-and-drop test: a small window at X,Y that starts a
// drag of TEXT (plain text, copy) when the mouse is pressed and moved on it.
// usage: names_drag_source TEXT X Y
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

#include <cstdio>

class Source : public QWidget {
public:
    explicit Source(const QString &text) : m_text(text) { setWindowTitle(QStringLiteral("DragSource")); }

protected:
    void mousePressEvent(QMouseEvent *e) override { m_start = e->position().toPoint(); }
    void mouseMoveEvent(QMouseEvent *e) override {
        if (!(e->buttons() & Qt::LeftButton) ||
            (e->position().toPoint() - m_start).manhattanLength() < QApplication::startDragDistance())
            return;
        auto *drag = new QDrag(this);
        auto *mime = new QMimeData;
        mime->setText(m_text);
        drag->setMimeData(mime);
        const Qt::DropAction done = drag->exec(Qt::CopyAction);
        std::printf("dropped %d\n", int(done));
        std::fflush(stdout);
    }

private:
    QString m_text;
    QPoint m_start;
};

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    if (argc < 4)
        return 2;
    Source w(QString::fromUtf8(argv[1]));
    w.setGeometry(std::atoi(argv[2]), std::atoi(argv[3]), 160, 80);
    w.show();
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
