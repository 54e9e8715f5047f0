#pragma once
#include <QDialog>

class TFormGoToDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormGoToDoc(QWidget *parent = nullptr);
};
