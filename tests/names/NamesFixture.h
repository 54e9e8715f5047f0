#pragma once
// A main window with one current document, and the New-book dialog seen from outside.
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "../newbook/WhenShown.h"

#include "newbook/UnitNewBook.h"
#include "tests/newbook/NewBookControls.h"

#include <QLineEdit>
#include <QListWidget>

#include <functional>

const QString kNotOpened = QStringLiteral("<not opened>");

// Runs an action; returns the New-book dialog's name as the user sees it when the dialog
// opened ("blank_name" shows as a blank), or kNotOpened. While it is open, during() may
// act on it; then it is closed without filing.
inline QString NewBookOpenedWith(const std::function<void()> &action,
                                 const std::function<void()> &during = {}) {
    QString seen = kNotOpened;
    WhenShown answer(FormNewBook, [&] {
        seen = EditPoiskQ(FormNewBook)->text().replace(QStringLiteral("blank_name"), QStringLiteral(" ")).trimmed();
        if (during)
            during();
        FormNewBook->close();
    });
    action();
    return seen;
}

// The seven windows on a program folder of the test's own; the current document is
// /book.pdf of the documents folder.
struct DocWindow {
    TestDir home;
    MainWindowFixture f{home.path()};
    TFormTomesifter *w = f.w();
    QString doc;
    DocWindow() {
        doc = home.file("docs/book.pdf", "%PDF");
        EditDir(w)->setText(home("docs"));
        ListDocuments(w, {QStringLiteral("/book.pdf")});
        LBFiles(w)->setCurrentRow(0);
    }
};
