#pragma once
// The best-name dialog (TFormBN).
#include <QDialog>

class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QWidget;

// The best-name dialog: the current document's name suggestions (its ".NameBook"
// file), one of which the user accepts to propose it as the book's name.
class TFormBN : public QDialog {
    Q_OBJECT
public:
    explicit TFormBN(QWidget *parent = nullptr);

    QGroupBox *GroupBoxTest;
    QListWidget *LBName;
    QWidget *PanelName;
    QPlainTextEdit *MemoName;
    QGroupBox *GroupBoxButton;
    QPushButton *ButtonView;
    QLabel *LabelProzrach;
    QSlider *TrackBarProzrach;
    QPushButton *ButtonOk, *ButtonNo;

    int ChosenIndex = -1;  // the entry accepted, -1 for none
    QString DocPath;       // the document the suggestions belong to

    void FormActivate();
    void LBNameClick();
    void LBNameDblClick();
    void LBNameKeyPress();
    void ButtonOkClick();
    void ButtonNoClick();
    void ButtonViewClick();
    void TrackBarProzrachChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};
