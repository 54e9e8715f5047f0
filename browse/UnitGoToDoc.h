#pragma once
// The go-to dialog (TFormGoToDoc).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The go-to dialog: the number of a document in the list, typed or picked on
// the track bar. ResultOk is 1 when a number was accepted, 0 otherwise.
class TFormGoToDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormGoToDoc(QWidget *parent = nullptr);

    QLabel *LabelAll, *LabelAllDoc, *LabelNom;
    QLineEdit *EditNom;
    QSlider *TrackBarNom;
    QPushButton *ButtonGoTo, *ButtonExit;
    qint32 ResultOk = 0;

    void ButtonGoToClick();
    void ButtonExitClick();
    void TrackBarNomChange();
};
