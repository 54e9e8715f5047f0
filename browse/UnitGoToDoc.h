#pragma once
// The go-to dialog (TFormGoToDoc) and what it is asked and answers.
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

namespace Ui {
class FormGoToDoc;
}

// What the go-to dialog starts from: the length of the document list and the
// selected entry (-1 for none).
struct GoToRequest {
    int count = 0;
    int current = -1;
};

// The accepted number as the user left it: digits only, blanks trimmed, possibly
// empty (the caller converts it and reports a number it cannot take).
struct GoToResult {
    QString number;
};

// The go-to dialog: the number of a document in the list, typed or picked on
// the track bar. ResultOk is 1 when a number was accepted, 0 otherwise.
class TFormGoToDoc : public QDialog {
    Q_OBJECT
public:
    explicit TFormGoToDoc(QWidget *parent = nullptr);
    ~TFormGoToDoc() override;

    // Shows the dialog modally at the top-left corner of the screen; empty when the
    // user cancelled or closed it. The number and the track bar keep their last
    // values between uses until a request sets them again.
    std::optional<GoToResult> Ask(const GoToRequest &request);

private:
    std::unique_ptr<Ui::FormGoToDoc> ui;
    qint32 ResultOk = 0;

    void ButtonGoToClick();
    void ButtonExitClick();
    void TrackBarNomChange();
};
