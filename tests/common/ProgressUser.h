#pragma once
// A user in front of long work: the work is held at a step until its progress has shown;
// the user then reads the caption and cancels with Escape, or lets the work go on.
#include "platform/BusyProgress.h"
#include "platform/StepSeam.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>

class ProgressUser {
public:
    // Holds the work at every step named holdAt (on the work's thread, at most 10 s)
    // until the progress found by where() is on screen (by default a progress window
    // that has become the active window). The user then presses Escape where the
    // keyboard is when cancel is set, by pressEscape when given (a real keyboard).
    ProgressUser(const char *holdAt, bool cancel, std::function<QWidget *()> where = {},
                 std::function<void()> pressEscape = {})
        : m_where(where ? std::move(where) : std::function<QWidget *()>(activeProgressWindow)) {
        // The flag outlives this user: work that goes on after a cancel (a load, which
        // is not waited for) may still be in the hook.
        StepSeam::SetHook([release = m_release, holdAt](const char *step, const QByteArray &) {
            for (int i = 0; i < 1000 && !*release && std::strcmp(step, holdAt) == 0; ++i)
                QThread::msleep(10);
        });
        QObject::connect(&m_user, &QTimer::timeout, [this, cancel, pressEscape] {
            QWidget *progress = m_where();
            if (m_shown || !progress || !progress->isVisible())
                return;
            m_shown = true;
            m_busyCursor = QApplication::overrideCursor() &&
                           QApplication::overrideCursor()->shape() == Qt::BusyCursor;
            m_caption = progress->isWindow() ? progress->windowTitle() : QString();
            QWidget *keys = QApplication::focusWidget();
            if (cancel && pressEscape)
                pressEscape();
            else if (cancel)
                QTest::keyClick(keys ? keys : progress, Qt::Key_Escape);
            *m_release = true;
        });
        m_user.start(20);
    }
    ~ProgressUser() {
        *m_release = true;
        StepSeam::SetHook(nullptr);
    }

    // Whether the progress showed, with the busy cursor, and the window's caption then.
    bool shown() const { return m_shown; }
    bool busyCursor() const { return m_busyCursor; }
    QString caption() const { return m_caption; }

    static QWidget *activeProgressWindow() {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<BusyProgress *>(w); box && box->isVisible() && box->isActiveWindow())
                return box;
        return nullptr;
    }

private:
    std::function<QWidget *()> m_where;
    std::shared_ptr<std::atomic<bool>> m_release = std::make_shared<std::atomic<bool>>(false);
    bool m_shown = false, m_busyCursor = false;
    QString m_caption;
    QTimer m_user;
};
