#pragma once
// A progress bar with its caption and a cancel button, for work that runs long.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QShortcut;

// Work that turns out to take longer than half a second shows a caption, a bar and
// "Отмена"; Escape cancels too, and the mouse cursor says the program is busy until
// the work is finished. Shorter work shows nothing at all.
//
// Two forms:
// - InWindow: a row placed in a window's layout, hidden while no work runs; the window
//   stays live. A window with a caption label of its own lends it (setCaptionLabel),
//   and the row is then only the bar and the button.
// - OverParent: a small modal window over the parent, for work the user waits for.
//
// The owner starts it when the work begins, feeds it progress and finishes it when the
// work has ended, done or cancelled; canceled() only asks the work to stop.
class BusyProgress : public QWidget {
    Q_OBJECT
public:
    enum class Form { InWindow, OverParent };
    static constexpr int kShowAfterMs = 500;

    explicit BusyProgress(QWidget *parent, Form form = Form::InWindow);
    ~BusyProgress() override;

    // The caption goes to the window's own label instead of the row's.
    void setCaptionLabel(QLabel *label);

    // The work begins: the bar runs to and fro until a total is known, and all of it
    // shows once the work has run for showAfterMs. A null caption leaves the caption's
    // text as it is (a lent label that tells the work's progress itself).
    void start(const QString &caption, int showAfterMs = kShowAfterMs);
    // The work has ended: hidden, and the cursor as it was.
    void finish();
    bool isRunning() const { return m_running; }
    bool wasCanceled() const { return m_canceled; }

public Q_SLOTS:
    // total <= 0: not known.
    void setProgress(qint64 done, qint64 total);
    void setCaption(const QString &text);
    // What the button and Escape do: canceled() once in a run.
    void cancel();

Q_SIGNALS:
    void canceled();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void appear();
    void restoreCursor();

    const Form m_form;
    QLabel *m_ownCaption;
    QPointer<QLabel> m_caption;
    QProgressBar *m_bar;
    QPushButton *m_button;
    QShortcut *m_escape;
    QTimer m_showTimer;
    bool m_running = false;
    bool m_canceled = false;
    bool m_cursorSet = false;
};
