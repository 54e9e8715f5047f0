#pragma once
// Answers a modal dialog: acts on it once it is shown. A test checks appeared()
// afterwards, so a dialog that never opened fails the test instead of hanging it.
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <functional>

class WhenShown {
public:
    WhenShown(QWidget *dialog, std::function<void()> act, int timeoutMs = 5000)
        : m_dialog(dialog), m_act(std::move(act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this, timeoutMs] {
            m_waited += 5;
            if (m_dialog->isVisible()) {
                m_timer.stop();
                m_appeared = true;
                m_act();
                // A failed check inside act returns early: close the dialog anyway,
                // so that the test ends instead of waiting in the modal loop.
                if (auto *d = qobject_cast<QDialog *>(m_dialog); d && d->isVisible())
                    d->reject();
            } else if (m_waited > timeoutMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool appeared() const { return m_appeared; }

private:
    QWidget *m_dialog;
    std::function<void()> m_act;
    QTimer m_timer;
    int m_waited = 0;
    bool m_appeared = false;
};
