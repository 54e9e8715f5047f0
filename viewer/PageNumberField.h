#pragma once
// The viewer's status line: the page shown and the number of pages, in a field that
// goes to the page typed into it, and the zoom.
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

// "Страница [12] из 340   по ширине, 135 %". Typing a number and Enter goes to that page;
// a number out of range sounds the beep and puts the page shown back; Escape puts it
// back and leaves the field.
class PageNumberField : public QWidget {
    Q_OBJECT
public:
    explicit PageNumberField(QWidget *parent = nullptr);

    // Called with the page (from 0) typed and accepted.
    std::function<void(int page)> onGo;
    // Called when the field is left by Enter or Escape, to give the keys back to the pages.
    std::function<void()> onDone;

    // The page (from 0) shown and the number of pages; no pages: the line is empty.
    void SetPage(int current, int total);
    // While a document's pages are still being counted, the line says so in place of
    // their number, and a page past those known is taken (onGo) for the viewer to go to
    // once it is known.
    void SetCounting(bool counting);
    void SetZoomText(const QString &text);
    // A word about the page left of the field (such as a page without text); "" for none.
    void SetNote(const QString &text);
    // Into the field with the number selected, ready to be typed over (Ctrl+G).
    void Edit();

    // The line as it reads, for tests and the curious: "Страница 3 из 40".
    QString Text() const;
    QString ZoomText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void accept();
    void putBack();

    QLabel *m_before;
    QLineEdit *m_number;
    QLabel *m_after;
    QLabel *m_zoom;
    QLabel *m_note;
    int m_current = -1, m_total = 0;
    bool m_counting = false;
};
