#pragma once
// The help window of the New-book dialog (TFormHelpNewBook).
#include <QDialog>

class QGroupBox;
class QPlainTextEdit;
class QPushButton;

// The help window of the New-book dialog: the keys and buttons in a few lines.
class TFormHelpNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TFormHelpNewBook(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QPlainTextEdit *MemoHelp;
    QPushButton *ButtonExit;

    // The memo's lines as the window starts with them.
    static QStringList HelpLines();
};
