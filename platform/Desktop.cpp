// Message boxes, pickers, the beep and the desktop's open, with the test recorder.
#include "platform/Desktop.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QUrl>

namespace Desktop {
namespace {
// Shows messages, questions and pickers, beeps and opens files, or, while a recorder is installed,
// shows nothing and answers from its queues. Apart from InstallRecorder, each public function
// tests this one shared pointer first, so a recorder has to be installed before the call it is to
// catch. The pointer is not owned: the recorder must live until it is replaced or nullptr is
// installed.
Recorder *g_recorder = nullptr;
// Message boxes carry the program's name, whatever the application object is called.
QString caption() { return QStringLiteral("Tomesifter"); }
}

void InstallRecorder(Recorder *recorder) { g_recorder = recorder; }

void ShowMessage(const QString &text, QWidget *parent) {
    if (g_recorder) {
        g_recorder->messages << text;
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

void ShowError(const QString &text, QWidget *parent) {
    if (g_recorder) {
        g_recorder->messages << text;
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption(), text, QMessageBox::Ok,
                    parent);
    box.exec();
}

bool AskYesNo(const QString &text, QWidget *parent, bool yesByDefault) {
    if (g_recorder) {
        g_recorder->messages << text;
        // An empty queue means Yes even when yesByDefault is false: that flag only moves the
        // default button of the real box.
        return g_recorder->yesNoAnswers.isEmpty() ? true : g_recorder->yesNoAnswers.takeFirst();
    }
    return QMessageBox::question(parent, caption(), text,
                                 QMessageBox::Yes | QMessageBox::No,
                                 yesByDefault ? QMessageBox::Yes : QMessageBox::No) == QMessageBox::Yes;
}

int AskChoice(const QString &text, const QStringList &answers, const QStringList &keys, QWidget *parent) {
    if (g_recorder) {
        g_recorder->messages << text;
        return g_recorder->choiceAnswers.isEmpty() ? 0 : g_recorder->choiceAnswers.takeFirst();
    }
    QMessageBox box(QMessageBox::Question, caption(), text, QMessageBox::NoButton, parent);
    QList<QPushButton *> buttons;
    for (int i = 0; i < answers.size(); ++i) {
        QPushButton *button = box.addButton(answers[i], QMessageBox::AcceptRole);
        buttons << button;
        // value(i) gives an empty text past the end, so keys may be shorter than answers.
        if (!keys.value(i).isEmpty()) {
            // The box owns the shortcut, which therefore ends with it. It clicks the button
            // instead of closing the box, so clickedButton() below reports the same answer as a
            // mouse click.
            auto *shortcut = new QShortcut(QKeySequence(keys[i]), &box);
            QObject::connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
        }
    }
    // Without answers there is no first or last button to take.
    if (buttons.isEmpty())
        return -1;
    box.setDefaultButton(buttons.first());
    // Every button has AcceptRole, so Qt has no reject button to choose for Escape by itself.
    box.setEscapeButton(buttons.last());
    box.exec();
    return int(buttons.indexOf(qobject_cast<QPushButton *>(box.clickedButton())));
}

void Beep() {
    if (g_recorder) {
        ++g_recorder->beeps;
        return;
    }
    QApplication::beep();
}

void OpenWithUserApplication(const QString &path) {
    if (g_recorder) {
        g_recorder->opened << path;
        return;
    }
    // fromLocalFile keeps characters such as "#" and "%" part of the file name, where parsing the
    // path as a URL would give them a meaning.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString PickFolder(QWidget *parent, const QString &caption, const QString &startFolder) {
    // A start that is not an existing folder becomes empty, so cancelling then returns an empty
    // text, not the bad path.
    const QString start = QFileInfo(startFolder).isDir() ? startFolder : QString();
    if (g_recorder) {
        g_recorder->captions << caption;
        g_recorder->folderStarts << start;
        const QString answer =
            g_recorder->folderAnswers.isEmpty() ? QString() : g_recorder->folderAnswers.takeFirst();
        return answer.isEmpty() ? start : answer;
    }
    const QString chosen = QFileDialog::getExistingDirectory(
        parent, caption, start, QFileDialog::ShowDirsOnly);
    return chosen.isEmpty() ? start : chosen;
}

QString PickOpenFile(QWidget *parent, const QString &caption, const QString &startFolder,
                     const QString &filter) {
    if (g_recorder) {
        g_recorder->captions << caption;
        g_recorder->folderStarts << startFolder;
        return g_recorder->fileAnswers.isEmpty() ? QString() : g_recorder->fileAnswers.takeFirst();
    }
    return QFileDialog::getOpenFileName(parent, caption, startFolder, filter);
}

}  // namespace Desktop
