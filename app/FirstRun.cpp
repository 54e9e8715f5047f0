// The View tab of a run that has nothing to show yet: where to set what it needs.
#include "app/UnitTomesifter.h"

#include "browse/UnitFindFiles.h"
#include "platform/ProgramFolder.h"
#include "ui_UnitTomesifter.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {
// The masks the help suggests.
const char *const kSuggestedMasks = "*.pdf;*.djvu;*.fb2;*.fb2.zip;*.epub;*.zip;*.rar";

// A first start looks in the program's own folder, which holds no documents.
bool folderSet(const QString &text) {
    const QString dir = text.trimmed();
    return !dir.isEmpty() && QDir::cleanPath(dir) != QDir::cleanPath(ProgramFolder::Path());
}

bool maskSet(const QString &text) {
    const QStringList masks = SplitExtensionList(text);
    return std::any_of(masks.begin(), masks.end(), [](const QString &m) { return !m.trimmed().isEmpty(); });
}
}  // namespace

void TFormTomesifter::ShowFirstRunHint() {
    const bool hint = ui->LBFiles->count() == 0 &&
                      !(folderSet(ui->EditDir->text()) && maskSet(ui->EditExt->text()));
    ui->PanelFirstRun->setVisible(hint);
    ui->LBFiles->setVisible(!hint);
}

void TFormTomesifter::wireFirstRun() {
    connect(ui->ButtonOpenOptions, &QPushButton::clicked, this, [this] {
        ui->PageControlAll->setCurrentWidget(ui->TabSheet2);
        // The field that is missing first.
        (folderSet(ui->EditDir->text()) ? ui->EditExt : ui->EditDir)->setFocus();
    });
    connect(ui->ButtonSuggestedExt, &QPushButton::clicked, this,
            [this] { ui->EditExt->setText(QLatin1String(kSuggestedMasks)); });
    const auto follow = [this] { ShowFirstRunHint(); };
    connect(ui->EditDir, &QLineEdit::textChanged, this, follow);
    connect(ui->EditExt, &QLineEdit::textChanged, this, follow);
    QAbstractItemModel *list = ui->LBFiles->model();
    connect(list, &QAbstractItemModel::rowsInserted, this, follow);
    connect(list, &QAbstractItemModel::rowsRemoved, this, follow);
    connect(list, &QAbstractItemModel::modelReset, this, follow);
    ShowFirstRunHint();
}
