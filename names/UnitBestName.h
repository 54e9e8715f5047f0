#pragma once
// The best-name dialog (TFormBN) and what it is asked and answers.
#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace Ui {
class FormBN;
}

// Entries to offer for one choice in place of the document's own suggestions, and
// the document they belong to.
struct BestNameRequest {
    QStringList entries;
    QString docPath;
};

// The entry the user accepted and its place in the list.
struct BestNameResult {
    int index = -1;
    QString entry;
};

// The best-name dialog: the current document's name suggestions (its ".NameBook"
// file), or the name proposals offered in their place, one of which the user accepts
// to propose it as the book's name.
class TFormBN : public QDialog {
    Q_OBJECT
public:
    explicit TFormBN(QWidget *parent = nullptr);
    ~TFormBN() override;

    // The document's suggestions: replaced by those of a newly shown document, dropped
    // when it has none.
    void SetSuggestions(const QString &docPath, const QStringList &lines);
    void ClearSuggestions();
    QStringList Suggestions() const;
    const QString &DocumentPath() const { return DocPath; }

    // Offers the document's suggestions: a single one is taken without showing the
    // window. The chosen entry has its "<br>" turned into blanks, in the list too.
    std::optional<BestNameResult> AskSuggestion();
    // Offers the request's entries modally; the document's own suggestions are put
    // back afterwards.
    std::optional<BestNameResult> Ask(const BestNameRequest &request);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::FormBN> ui;
    int ChosenIndex = -1;  // the entry accepted, -1 for none
    QString DocPath;       // the document the suggestions belong to

    void FormActivate();
    void LBNameClick();
    void LBNameDblClick();
    void LBNameKeyPress();
    void ButtonOkClick();
    void ButtonNoClick();
    void ButtonViewClick();
    void TrackBarProzrachChange();
};
