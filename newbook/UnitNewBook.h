#pragma once
#include <QDialog>

class TFormNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TFormNewBook(QWidget *parent = nullptr);
};
