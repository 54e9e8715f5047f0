#pragma once
#include <QDialog>

class TFormBN : public QDialog {
    Q_OBJECT
public:
    explicit TFormBN(QWidget *parent = nullptr);
};
