#pragma once
// The document viewer of the View tab.
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class FindBar;
class QAction;
class PageView;
class RenderWorker;
class TextSelection;

// The document viewer of the View tab: shows a file's pages one under another.
// ReadyState: 0 uninitialised, 1 loading, 2 loaded, 3 interactive, 4 complete.
// Opening and rendering run on a thread of the viewer's own; the newest request wins.
// The file shown before is closed by the time ReadyState reaches 3 after a Navigate,
// or 4 after a Stop: a caller that waits for that may move the file.
class DocumentViewer : public QWidget {
    Q_OBJECT
public:
    explicit DocumentViewer(QWidget *parent = nullptr);
    ~DocumentViewer() override;

    // Shows the file at the address ("file://" followed by a path, or a plain path).
    void Navigate(const QString &address);
    // Stops loading and lets go of the file shown; the pages drawn so far stay.
    void Stop();
    int ReadyState() const { return m_readyState; }
    QString CurrentPath() const { return m_path; }

    // Whether a document file is still held open by the viewer.
    bool HoldsFile() const;
    // The number of pages of the document shown (0 for none or the notice page).
    int PageCount() const { return m_pageCount; }
    // Whether the notice "this file cannot be shown" is up instead of pages.
    bool ShowsNotice() const;
    // The notice's text, for tests and the curious.
    QString NoticeText() const;
    // Puts a caller's widget on the page counter's line, left of the counter.
    void AddBesideCounter(QWidget *widget);
    // The text selected on the pages (in reading order, a line break between lines).
    QString SelectedText() const;
    // What the status line says beside the page counter (such as a page without text).
    QString Note() const { return m_note; }

Q_SIGNALS:
    void readyStateChanged(int state);
    // The selected text to open the New-book dialog with as the book's name, or to
    // add to the name the dialog holds.
    void takeAsName(const QString &text);
    void appendToName(const QString &text);

protected:
    void setReadyState(int state);

private:
    void onOpened(quint64 generation, const QList<QSizeF> &sizes, int failure, const QString &detail);
    void onPage(quint64 generation, int page, const QImage &image);
    void onReleased(quint64 generation);
    void checkComplete();
    void setupSelection();
    void setupFind();
    void startFind();
    void markHits();
    void newDocument();
    void showNote(const QString &note);
    void showCounter();

    int m_readyState = 0;
    QString m_path;
    int m_pageCount = 0;
    quint64 m_generation = 0;
    bool m_loaded = false;  // the current generation's file is open and laid out

    QStackedWidget *m_stack;
    PageView *m_pages;
    QWidget *m_notice;
    QLabel *m_noticeText;
    QPushButton *m_openButton;
    QLabel *m_counter;
    QHBoxLayout *m_counterRow;
    RenderWorker *m_worker;
    TextSelection *m_selection;
    FindBar *m_find;
    quint64 m_findId = 0;
    QString m_pageText, m_note;  // the counter's two parts
};
