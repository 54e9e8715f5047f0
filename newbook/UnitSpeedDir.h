#pragma once
// The quick root-folder window (TFormSpeedDir).
#include <QDialog>

class QListWidget;

// The quick root-folder window: one list of the root folders; a click or a keyboard
// move onto an entry chooses it and closes the window, Esc closes it without a choice.
class TFormSpeedDir : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpeedDir(QWidget *parent = nullptr);

    QListWidget *LBDir;
    int SelIndex = -1;  // the chosen entry, -1 when none was chosen

    void LBDirClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
