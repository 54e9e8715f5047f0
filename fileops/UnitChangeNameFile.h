#pragma once
#include <QDialog>

class TFormChangeNameFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNameFile(QWidget *parent = nullptr);
};
