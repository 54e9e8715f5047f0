#pragma once
// The quick root-folder window (TFormSpeedDir) and what it is asked and answers.
#include <QDialog>
#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class FormSpeedDir;
}

// The root folders to offer and where the window stands.
struct SpeedDirRequest {
    QStringList roots;
    QRect geometry;
};

// The root folder chosen, by its place in the list.
struct SpeedDirResult {
    int index = -1;
};

// The quick root-folder window: one list of the root folders; a click or a keyboard
// move onto an entry chooses it and closes the window, Esc closes it without a choice.
class TFormSpeedDir : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpeedDir(QWidget *parent = nullptr);
    ~TFormSpeedDir() override;

    // Shows the window modally; empty when it closed without a choice.
    std::optional<SpeedDirResult> Ask(const SpeedDirRequest &request);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::FormSpeedDir> ui;
    int SelIndex = -1;  // the chosen entry, -1 when none was chosen

    void LBDirClick();
};
