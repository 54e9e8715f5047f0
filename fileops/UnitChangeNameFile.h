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

// The name the document is to take: as typed when accepted, the request's own when the
// user kept it ("Отказаться (Cancel)").
struct NameFileResult {
    QString name;
    bool kept = false;
};

// The file-name correction dialog: the book folder path and the name the document will
// take there, with a counter of the whole path's length. ButtonOk takes the typed name,
// ButtonCancel keeps the name it came with; Esc and the close box stop the filing.
class TFormChangeNameFile : public QDialog {
    Q_OBJECT
public:
    explicit TFormChangeNameFile(QWidget *parent = nullptr);
    ~TFormChangeNameFile() override;

    // Shows the dialog modally, centred on the desktop; empty when the user left it by
    // Esc or its close box: then nothing is to be moved.
    std::optional<NameFileResult> Ask(const NameFileRequest &request);

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::FormChangeNameFile> ui;

    void EditNameFileChange();
    void ButtonNameISBNClick();
    void ButtonNameFCWClick();
};
