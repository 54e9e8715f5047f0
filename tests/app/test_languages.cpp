// The language table: with the catalogues installed as the program installs them for a
// language (Language::Install), every window comes up with its caption in that language,
// Qt's own dialogs included, and the Help tab shows the guide written in it.
#include "../common/Child.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"
#include "browse/UnitGoToDoc.h"
#include "fileops/UnitChangeNameFile.h"
#include "names/UnitBestName.h"
#include "newbook/UnitHelpNewBook.h"
#include "newbook/UnitNewBook.h"
#include "newbook/UnitSpeedDir.h"
#include "platform/Language.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

namespace {
// The caption a row looks at, read from the windows of the running fixture.
using Caption = std::function<QString(TFormTomesifter *)>;

QString tab(TFormTomesifter *w, int index) { return PageControlAll(w)->tabText(index); }

// The title is read while the Help page is current. Page 0 is selected again afterwards because
// the window is shared by the later rows of the same language.
QString helpPageTitle(TFormTomesifter *w) {
    PageControlAll(w)->setCurrentIndex(2);
    const QString title = WBHelp(w)->documentTitle();
    PageControlAll(w)->setCurrentIndex(0);
    return title;
}

// The folder picker as the program asks for it, drawn by Qt itself.
QFileDialog *folderPicker() {
    // The dialog has no parent, so the caller owns it and must delete it; both callers below hold
    // it in a unique_ptr.
    auto *d = new QFileDialog(nullptr, QStringLiteral("x"));
    // With a native dialog, Qt need not create its own widgets, and the lookups of "buttonBox" and
    // "lookInLabel" below would have nothing to find.
    d->setOption(QFileDialog::DontUseNativeDialog);
    // Directory mode is what makes the accept button read "Choose" instead of "Open", so the
    // expected texts in the table depend on it.
    d->setFileMode(QFileDialog::Directory);
    d->setOption(QFileDialog::ShowDirsOnly);
    return d;
}

// Maps a row's window name to the function that reads its caption. The functions run only when
// called, so one map built once serves both languages. The keys must match the window names in
// captions_data() letter for letter.
const QMap<QString, Caption> &captions() {
    static const QMap<QString, Caption> c{
        {"main window: View tab", [](TFormTomesifter *w) { return tab(w, 0); }},
        {"main window: Options tab", [](TFormTomesifter *w) { return tab(w, 1); }},
        {"main window: Help tab", [](TFormTomesifter *w) { return tab(w, 2); }},
        {"main window: Restore tab", [](TFormTomesifter *w) { return tab(w, 3); }},
        {"main window: Exit tab", [](TFormTomesifter *w) { return tab(w, 4); }},
        {"main window: ISBN tab", [](TFormTomesifter *w) { return tab(w, 5); }},
        {"help page", helpPageTitle},
        {"New Book", [](TFormTomesifter *) { return FormNewBook->windowTitle(); }},
        {"go-to", [](TFormTomesifter *) { return FormGoToDoc->windowTitle(); }},
        {"file-name correction", [](TFormTomesifter *) { return FormChangeNameFile->windowTitle(); }},
        {"best name", [](TFormTomesifter *) { return FormBN->windowTitle(); }},
        {"quick root folders", [](TFormTomesifter *) { return FormSpeedDir->windowTitle(); }},
        {"New Book help", [](TFormTomesifter *) { return FormHelpNewBook->windowTitle(); }},
        {"Qt: message box button",
         [](TFormTomesifter *w) {
             QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No, w);
             return box.button(QMessageBox::No)->text();
         }},
        {"Qt: folder picker button",
         [](TFormTomesifter *) {
             std::unique_ptr<QFileDialog> d(folderPicker());
             // The button is looked up by its standard role, Open, which stays the same whatever
             // label the mode and language give it.
             return Child<QDialogButtonBox>(d.get(), "buttonBox")->button(QDialogButtonBox::Open)->text();
         }},
        {"Qt: folder picker label",
         [](TFormTomesifter *) {
             std::unique_ptr<QFileDialog> d(folderPicker());
             return Child<QLabel>(d.get(), "lookInLabel")->text();
         }},
    };
    return c;
}
}  // namespace

// Checks each caption against windows kept from row to row. m_home is declared before m_app, so
// the folder outlives the windows that use it.
class TestLanguages : public QObject {
    Q_OBJECT
    TestDir m_home;
    QString m_language;  // of the windows in m_app
    std::unique_ptr<MainWindowFixture> m_app;

    // The windows of the program made after the catalogues of lang are installed.
    TFormTomesifter *windowsIn(const QString &lang) {
        // Rows of the language already in place reuse its windows. The null m_language at the
        // start differs from "en", so the first row builds them.
        if (m_language != lang) {
            // The old windows go first: assigning the new fixture directly would construct it
            // while the old one, with its global forms, still existed.
            m_app.reset();
            if (!Language::Install(lang))
                return nullptr;
            // Recorded only after a successful install, so after a failure the next row of that
            // language tries again.
            m_language = lang;
            m_app = std::make_unique<MainWindowFixture>(m_home.path());
        }
        return m_app->w();
    }

private Q_SLOTS:
    void cleanupTestCase() {
        // The windows are destroyed before the catalogues change, the same order as in
        // windowsIn().
        m_app.reset();
        Language::Install(QStringLiteral("ru"));
    }

    void captions_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("caption");
        // Each entry yields one row per language: 16 entries give 32 rows, all "en" ones first.
        // The column is chosen by the language's first letter, so any code not starting with 'e'
        // gets the Russian text.
        const struct {
            const char *window, *english, *russian;
        } table[] = {
            {"main window: View tab", "View", "Просмотр (View)"},
            {"main window: Options tab", "Options", "Настройки (Options)"},
            {"main window: Help tab", "Help", "Помощь (Help)"},
            {"main window: Restore tab", "Restore", "Восстановление (Restore)"},
            {"main window: Exit tab", "Exit", "Выход (Exit)"},
            {"main window: ISBN tab", "ISBN", "ISBN"},
            {"help page", "Tomesifter — user guide", "Tomesifter — руководство"},
            {"New Book", "New Book", "Создание новой книги"},
            {"go-to", "Go to Document", "Переход к документу"},
            {"file-name correction", "Rename the File (path and name together must be shorter than 255)",
             "Измени имя файла, общая длина (путь к вайлу + имя файла) должна быть меньше 255"},
            {"best name", "Choose the Best Name", "Выбор наилучшего имени"},
            {"quick root folders", "Root Folders", "Корневые папки"},
            {"New Book help", "New Book Help", "Помощь -Help-"},
            {"Qt: message box button", "&No", "&Нет"},
            {"Qt: folder picker button", "&Choose", "&Выбрать"},
            {"Qt: folder picker label", "Look in:", "Перейти к:"},
        };
        // One language after the other: the windows are made once for each.
        for (const char *lang : {"en", "ru"})
            for (const auto &row : table)
                QTest::addRow("%s, %s", lang, row.window)
                    << QString::fromLatin1(lang) << QString::fromLatin1(row.window)
                    << QString::fromUtf8(lang[0] == 'e' ? row.english : row.russian);
    }
    void captions() {
        QFETCH(QString, language);
        QFETCH(QString, window);
        QFETCH(QString, caption);
        TFormTomesifter *w = windowsIn(language);
        QVERIFY2(w, "the catalogue of the language is not built in");
        // The :: is needed because inside the class the plain name means this slot. An unknown
        // name must stop here, since the map would return an empty function and calling that
        // throws.
        QVERIFY2(::captions().contains(window), qPrintable(window));
        QCOMPARE(::captions()[window](w), caption);
    }
};

QTEST_MAIN(TestLanguages)
#include "test_languages.moc"
