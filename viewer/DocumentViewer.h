#pragma once
// The document viewer of the View tab.
#include <QWidget>

#include <memory>

class QHBoxLayout;
class PageNumberField;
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
    // The number of pages of the document shown (0 for none or the notice page): of a
    // book still being laid out, those known so far, until PageCountFinal.
    int PageCount() const { return m_pageCount; }
    bool PageCountFinal() const { return m_countFinal; }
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
    // Puts a line of the window's own there, until the next document or note.
    void ShowNote(const QString &note) { showNote(note); }

    // Getting around (ViewerNavigation.cpp): the page field (Ctrl+G), the zoom keys
    // (Ctrl+1 fit width, Ctrl+2 fit page, Ctrl+0 100 %), the outline (F9) and the
    // document's information (F10) beside the pages.
    // A part of the information panel under its heading, given by the window (the ISBNs
    // found, the copies in the library); an empty text leaves it out. Every part is
    // emptied when another document is shown.
    void SetInfoLines(const QString &heading, const QString &text);
    QStringList InfoLines() const;
    void ShowOutline(bool shown);
    void ShowInfo(bool shown);
    bool OutlineShown() const;
    bool InfoShown() const;
    // The outline and information of the document shown have been read.
    bool InfoRead() const;

Q_SIGNALS:
    void readyStateChanged(int state);
    // The selected text to open the New-book dialog with as the book's name, or to
    // add to the name the dialog holds.
    void takeAsName(const QString &text);
    void appendToName(const QString &text);

protected:
    void setReadyState(int state);

private:
    void onOpened(quint64 generation, const QList<QSizeF> &sizes, int failure, const QString &detail, bool final);
    void onGrown(quint64 generation, int count, const QSizeF &size, bool final);
    // To the page (from 0), or once it is known; kLastPage: the last.
    void goToPage(int page);
    void onPage(quint64 generation, int page, const QImage &image);
    void onReleased(quint64 generation);
    void checkComplete();
    void setUpNavigation(QLayout *layout);
    void navigationShows(const QString &path);  // another document ("" for none) is asked for
    void navigationReady();    // the document's first pages are painted, or its notice
    void navigationCounted();  // every page of the document is known

    struct Navigation;
    struct NavigationEnd {
        void operator()(Navigation *n) const;
    };
    std::unique_ptr<Navigation, NavigationEnd> m_nav;
    void setupSelection();
    void setupFind();
    void startFind();
    void markHits();
    void newDocument();
    void showNote(const QString &note);

    int m_readyState = 0;
    QString m_path;
    int m_pageCount = 0;
    bool m_countFinal = true;
    int m_goTo = -1;  // a page asked for before it is known (kLastPage: the last); -1: none
    quint64 m_generation = 0;
    bool m_loaded = false;  // the current generation's file is open and laid out

    QStackedWidget *m_stack;
    PageView *m_pages;
    QWidget *m_notice;
    QLabel *m_noticeText;
    QPushButton *m_openButton;
    PageNumberField *m_counter;
    QHBoxLayout *m_counterRow;
    RenderWorker *m_worker;
    TextSelection *m_selection;
    FindBar *m_find;
    quint64 m_findId = 0;
    QString m_note;  // what the status line says beside the page field
};
