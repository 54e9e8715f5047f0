// The progress row or window of long work: shown late, cancelled by button or Escape.
#include "platform/BusyProgress.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include <climits>
#include <utility>

// Shows the progress of long work and lets the user ask for it to stop. start() resets the state
// and arms a one-shot timer; if the work still runs when it fires, appear() shows the widget,
// enables Escape and sets the busy cursor. Button, Escape and close box all meet in cancel(),
// which only records the wish and emits canceled(). The widget stays up until the owner calls
// finish(), which is therefore needed after a cancelled run too.
BusyProgress::BusyProgress(QWidget *parent, Form form)
    : QWidget(parent, form == Form::OverParent ? Qt::Dialog : Qt::Widget),
      m_form(form),
      m_ownCaption(new QLabel(this)),
      m_caption(m_ownCaption),
      m_bar(new QProgressBar(this)),
      m_button(new QPushButton(tr("Отмена"), this)),
      m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), this)) {
    setObjectName(QStringLiteral("BusyProgress"));
    m_bar->setObjectName(QStringLiteral("BusyProgressBar"));
    m_button->setObjectName(QStringLiteral("BusyProgressCancel"));
    m_bar->setAccessibleName(tr("Ход работы"));
    m_escape->setContext(Qt::WindowShortcut);
    // The shortcut spans the whole window, so it is enabled only from appear() to finish().
    m_escape->setEnabled(false);
    connect(m_escape, &QShortcut::activated, this, &BusyProgress::cancel);
    connect(m_button, &QPushButton::clicked, this, &BusyProgress::cancel);
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &BusyProgress::appear);

    auto *row = new QHBoxLayout;
    row->addWidget(m_bar, 1);
    row->addWidget(m_button);
    if (form == Form::OverParent) {
        // The caption, a file's name perhaps, above the bar.
        setWindowModality(Qt::ApplicationModal);
        setMinimumWidth(360);
        m_ownCaption->setWordWrap(true);
        auto *column = new QVBoxLayout(this);
        column->addWidget(m_ownCaption);
        column->addLayout(row);
    } else {
        row->setContentsMargins(0, 0, 0, 0);
        row->insertWidget(0, m_ownCaption);
        setLayout(row);
    }
    // An explicit hide() keeps Qt from showing this child along with its parent window.
    hide();
}

// The override cursor belongs to the application and would outlive a widget destroyed in mid-run.
BusyProgress::~BusyProgress() { restoreCursor(); }

void BusyProgress::setCaptionLabel(QLabel *label) {
    m_caption = label ? label : m_ownCaption;
    m_ownCaption->setVisible(!label);
}

void BusyProgress::start(const QString &caption, int showAfterMs) {
    m_running = true;
    m_canceled = false;
    m_button->setEnabled(true);
    if (!caption.isNull())
        setCaption(caption);
    setProgress(0, 0);
    m_showTimer.start(showAfterMs);
}

void BusyProgress::finish() {
    m_running = false;
    m_showTimer.stop();
    m_escape->setEnabled(false);
    hide();
    restoreCursor();
}

void BusyProgress::setProgress(qint64 done, qint64 total) {
    if (total <= 0) {
        // An empty range from 0 to 0 makes QProgressBar show a busy indicator.
        m_bar->setRange(0, 0);
        return;
    }
    // The bar counts in int: a larger total (a file's bytes) is shown in millionths.
    const bool scaled = total > INT_MAX;
    const qint64 clamped = qBound<qint64>(0, done, total);
    m_bar->setRange(0, scaled ? 1000000 : int(total));
    // With 1,000,000,000 of 4,000,000,000 bytes done, the bar stands at 250000 of 1000000.
    // Multiplying as double avoids overflowing qint64.
    m_bar->setValue(scaled ? int(clamped * 1000000.0 / double(total)) : int(clamped));
}

void BusyProgress::setCaption(const QString &text) {
    // A lent label may be destroyed before this widget; the QPointer is then null.
    if (m_caption)
        m_caption->setText(text);
    if (m_form == Form::OverParent)
        setWindowTitle(text);
}

void BusyProgress::cancel() {
    if (!m_running || m_canceled)
        return;
    // Set before the signal, so that slots already see wasCanceled() as true and a nested cancel()
    // returns at once.
    m_canceled = true;
    m_button->setEnabled(false);
    Q_EMIT canceled();
}

void BusyProgress::closeEvent(QCloseEvent *event) {
    // The window's close box cancels; the window goes when the work has stopped.
    if (m_running) {
        event->ignore();
        cancel();
        return;
    }
    QWidget::closeEvent(event);
}

void BusyProgress::appear() {
    if (!m_running)
        return;
    if (m_form == Form::OverParent) {
        adjustSize();
        if (QWidget *over = parentWidget() ? parentWidget()->window() : nullptr)
            move(over->geometry().center() - rect().center());
    }
    show();
    if (m_form == Form::OverParent) {
        raise();
        activateWindow();
        m_button->setFocus();
    }
    m_escape->setEnabled(true);
    // Override cursors stack, so a second start() without finish() must not push another one.
    if (!m_cursorSet) {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        m_cursorSet = true;
    }
}

void BusyProgress::restoreCursor() {
    if (std::exchange(m_cursorSet, false))
        QApplication::restoreOverrideCursor();
}
