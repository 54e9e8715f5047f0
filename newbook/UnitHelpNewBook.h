#pragma once
// The help window of the New-book dialog (TFormHelpNewBook).
#include <QDialog>

#include <memory>

namespace Ui {
class FormHelpNewBook;
}

// The help window of the New-book dialog: the keys and buttons in a few lines.
// It is only shown, as wide as its lines; its exit button and its close box close it.
class TFormHelpNewBook : public QDialog {
    Q_OBJECT
public:
    explicit TFormHelpNewBook(QWidget *parent = nullptr);
    ~TFormHelpNewBook() override;

    // The memo's lines as the window starts with them.
    static QStringList HelpLines();

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::FormHelpNewBook> ui;
};
