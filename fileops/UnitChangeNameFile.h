#pragma once
// The file-name correction dialog (TFormChangeNameFile).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The file-name correction dialog: the book folder path and the name the document will
// take there, with a counter of the whole path's length. Its modal result is the
// outcome: Accepted only through ButtonOk.
class TFormChangeNameFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNameFile(QWidget *parent = nullptr);

    QLabel *LabelP;
    QLabel *LabelPath;
    QLabel *LabelNameFile;
    QLineEdit *EditNameFile;
    QLabel *LabelCount;
    QPushButton *ButtonNameISBN;
    QPushButton *ButtonNameFCW;
    QPushButton *ButtonOk;
    QPushButton *ButtonCancel;

    void EditNameFileChange();
    void ButtonNameISBNClick();
    void ButtonNameFCWClick();

protected:
    void showEvent(QShowEvent *e) override;
};
