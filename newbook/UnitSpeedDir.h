#pragma once
#include <QDialog>

class TFormSpeedDir : public QDialog {
    Q_OBJECT
public:
    explicit TFormSpeedDir(QWidget *parent = nullptr);
};
