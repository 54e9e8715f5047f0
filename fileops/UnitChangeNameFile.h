#pragma once
// The file-name correction dialog (TFormChangeNameFile) and what it is asked and answers.
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class FormChangeNameFile;
}

// The book folder the document goes to and the name it would take there.
struct NameFileRequest {
    QString folder;
    QString name;
};

// The name the user accepted, exactly as typed.
struct NameFileResult {
    QString name;
};

// The file-name correction dialog: the book folder path and the name the document will
// take there, with a counter of the whole path's length. Only ButtonOk accepts; any
// other way of closing it is a cancel.
class TFormChangeNameFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNameFile(QWidget *parent = nullptr);
    ~TFormChangeNameFile() override;

    // Shows the dialog modally, centred on the desktop; empty when cancelled.
    std::optional<NameFileResult> Ask(const NameFileRequest &request);

protected:
    void showEvent(QShowEvent *e) override;

private:
    std::unique_ptr<Ui::FormChangeNameFile> ui;

    void EditNameFileChange();
    void ButtonNameISBNClick();
    void ButtonNameFCWClick();
};
