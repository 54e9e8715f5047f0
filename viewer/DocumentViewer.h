#pragma once
#include <QWidget>

// The document viewer of the View tab: shows a file's pages one under another.
// ReadyState: 0 uninitialised, 1 loading, 2 loaded, 3 interactive, 4 complete.
class DocumentViewer : public QWidget {
    Q_OBJECT
public:
    explicit DocumentViewer(QWidget *parent = nullptr);
    ~DocumentViewer() override;

    // Shows the file at the address ("file://" followed by a path, or a plain path).
    void Navigate(const QString &address);
    // Stops loading and lets go of the file shown.
    void Stop();
    int ReadyState() const { return m_readyState; }
    QString CurrentPath() const { return m_path; }

Q_SIGNALS:
    void readyStateChanged(int state);

protected:
    void setReadyState(int state);

private:
    int m_readyState = 0;
    QString m_path;
};
