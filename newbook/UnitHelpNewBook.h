#pragma once
#include <QDialog>

class TFormHelpNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TFormHelpNewBook(QWidget *parent = nullptr);
};
