// The New-book dialog with the names proposed for the document: the list and its lines,
// the opening on the best one, the keys that take them, Enter that files, and the
// dialog as it always was when there are none. The proposals are made here by hand,
// as the program's proposal source would give them.
#include "fileops/FilingController.h"
#include "fileops/FilingView.h"
#include "fileops/RestoreList.h"
#include "fileops/UnitChangeNameFile.h"
#include "newbook/BookList.h"
#include "newbook/LibraryFolders.h"
#include "newbook/ListKeys.h"
#include "newbook/NameProposals.h"
#include "newbook/UnitNewBook.h"
#include "platform/RootFolders.h"
#include "NewBookControls.h"
#include "WhenShown.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <memory>
#include <functional>
#include <optional>

namespace {
NameProposal proposal(const QString &root, const QString &folder, bool exists, NameSource source,
                      unsigned also = 0) {
    NameProposal p;
    p.root = root;
    p.folder = folder;
    p.exists = exists;
    p.kind = exists ? ProposalKind::Equal : ProposalKind::New;
    p.source = source;
    p.sources = (1u << unsigned(source)) | also;
    return p;
}
}  // namespace

class TestNewBookProposals : public QObject {
    Q_OBJECT
    TestDir *m_dir = nullptr;
    MainWindowFixture *m_f = nullptr;
    QString m_books, m_mags;
    std::shared_ptr<const LibraryFolders> m_library;
    TFormNewBook *nb() const { return FormNewBook; }

    // Книги (three books, one with a final dot), ALL, Журналы (two magazines).
    QStringList roots() const { return {m_books, QStringLiteral("ALL"), m_mags}; }
    NewBookProposals proposals() const {
        NewBookProposals p;
        p.library = m_library;
        p.list = {proposal(m_mags, QStringLiteral("Радио 1985"), true, NameSource::FileName),
                  proposal(m_books, QStringLiteral("Кормен Т. - Алгоритмы"), false, NameSource::NameBookLine,
                           1u << unsigned(NameSource::FileName)),
                  proposal(m_books, QStringLiteral("Пушкин А.С."), true, NameSource::Subfolder)};
        return p;
    }
    NewBookRequest request(bool withProposals) const {
        NewBookRequest r;
        r.roots = roots();
        r.nameFileInBook = QStringLiteral("b.pdf");
        if (withProposals)
            r.proposals = proposals();
        return r;
    }
    // Asks the dialog; act runs once it is shown and active.
    std::optional<NewBookResult> ask(const NewBookRequest &r, const std::function<void()> &act) {
        WhenShown shown(nb(), [&] {
            QVERIFY(QTest::qWaitForWindowActive(nb()));
            act();
        });
        std::optional<NewBookResult> result = nb()->Ask(r);
        if (!shown.appeared())
            qWarning("the dialog did not open");
        return result;
    }
    static void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : FormNewBook;
        QTest::keyClick(target, Qt::Key(k), m);
    }
    // Keys written as words: "Ctrl+2", "Ctrl+0", "Down", "Up", "Shift+Enter", "Enter",
    // or a text typed.
    static void press(const QString &keys) {
        for (const QString &k : keys.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (k.startsWith(QLatin1String("Ctrl+")))
                key(Qt::Key_0 + k.mid(5).toInt(), Qt::ControlModifier);
            else if (k == QLatin1String("Down"))
                key(Qt::Key_Down);
            else if (k == QLatin1String("Up"))
                key(Qt::Key_Up);
            else if (k == QLatin1String("Enter"))
                key(Qt::Key_Return);
            else if (k == QLatin1String("Shift+Enter"))
                key(Qt::Key_Return, Qt::ShiftModifier);
            else
                QTest::keyClicks(QApplication::focusWidget(), k);
        }
    }
    QStringList listedBooks() const {
        QStringList out;
        for (int i = 0; i < nb()->BookList()->Count(); ++i)
            out << nb()->BookList()->Line(i);
        return out;
    }

private Q_SLOTS:
    void init() {
        m_dir = new TestDir;
        m_dir->dir("prog");
        m_f = new MainWindowFixture((*m_dir)("prog"));
        m_books = m_dir->dir(QStringLiteral("lib/Книги"));
        m_mags = m_dir->dir(QStringLiteral("lib/Журналы"));
        for (const char *book : {"Книги/Страуструп Б. - Язык программирования C++", "Книги/Пушкин А.С.",
                                 "Книги/Толстой Л.Н. - Война и мир", "Журналы/Радио 1985", "Журналы/Радио 1986"})
            m_dir->dir(QStringLiteral("lib/") + QString::fromUtf8(book));
        m_library = LibraryFolders::Read({m_books, m_mags});
    }
    void cleanup() {
        delete m_f;
        delete m_dir;
    }

    void listLines();
    void opening_data();
    void opening();
    void keysTakeProposals_data();
    void keysTakeProposals();
    void withoutProposalsTodaysDialog();
    void rootListedFromTheLibrary();
    void filingIntoTheExistingFolder_data();
    void filingIntoTheExistingFolder();
    void proposedRootByItsText_data();
    void proposedRootByItsText();
};

// Each line names the folder, its root's own name, its sources and whether it exists.
void TestNewBookProposals::listLines() {
    QStringList lines;
    QRect list, books;
    ask(request(true), [&] {
        for (int i = 0; i < LBProposals(nb())->count(); ++i)
            lines << LBProposals(nb())->item(i)->text();
        list = LBProposals(nb())->geometry();
        books = LBDirBook(nb())->geometry();
        nb()->reject();
    });
    QCOMPARE(lines, QStringList({QStringLiteral("1. Радио 1985 — Журналы · имя файла · есть"),
                                 QStringLiteral("2. Кормен Т. - Алгоритмы — Книги · .NameBook, имя файла · новая"),
                                 QStringLiteral("3. Пушкин А.С. — Книги · папка документа · есть")}));
    // All three lines in sight, and the book list keeps a usable height beside them.
    QVERIFY(list.height() >= 3 * LBProposals(nb())->sizeHintForRow(0));
    QVERIFY2(books.height() >= 60, qPrintable(QString::number(books.height())));
}

void TestNewBookProposals::opening_data() {
    QTest::addColumn<QString>("name");      // the name field at the opening
    QTest::addColumn<QString>("shown");     // the name shown once open
    QTest::addColumn<QString>("root");      // the root selected ("" none)
    QTest::addColumn<int>("row");           // the proposal chosen in the list
    QTest::newRow("empty: the best, under its root") << "" << QStringLiteral("Радио 1985") << "mags" << 0;
    // A caller's name stays; with no root chosen yet it goes under the best proposal's.
    QTest::newRow("a name of the caller's stays") << QStringLiteral("Мой") << QStringLiteral("Мой") << "mags" << -1;
    QTest::newRow("an unusable name stays blank") << "blank_name" << " " << "mags" << -1;
}

void TestNewBookProposals::opening() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    QFETCH(QString, root);
    QFETCH(int, row);
    nb()->SetName(name);
    QString seenName, seenRoot, caption;
    int seenRow = -2;
    bool listed = false;
    ask(request(true), [&] {
        listed = LBProposals(nb())->isVisible() && LBProposals(nb())->count() == 3;
        seenName = EditPoiskQ(nb())->text();
        seenRoot = nb()->SelectedRoot();
        seenRow = SelectedRow(LBProposals(nb()));
        caption = nb()->windowTitle();
        QCOMPARE(QApplication::focusWidget(), EditPoiskQ(nb()));
        nb()->reject();
    });
    QVERIFY(listed);
    QCOMPARE(seenName, shown);
    QCOMPARE(seenRoot, root.isEmpty() ? QString() : m_mags);
    QCOMPARE(seenRow, row);
    if (row >= 0) {
        // The caption counts the proposal under its root; the book list follows the name.
        QCOMPARE(caption, QStringLiteral("Создание новой книги Дл.им.книги-10 сим. Полная длина-%1 сим.")
                              .arg(m_mags.size() + 1 + 10 + 1 + 5));
        QCOMPARE(listedBooks(), QStringList({QStringLiteral("Радио 1985")}));
    }
}

void TestNewBookProposals::keysTakeProposals_data() {
    QTest::addColumn<QString>("keys");   // pressed in the open dialog, ending with the filing key
    QTest::addColumn<QString>("root");   // "books", "mags"; "" no filing
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("askNameFile");
    QTest::addColumn<int>("beeps");
    QTest::newRow("Enter files the best") << "Enter" << "mags" << QStringLiteral("Радио 1985") << false << 0;
    QTest::newRow("Ctrl+2") << "Ctrl+2 Enter" << "books" << QStringLiteral("Кормен Т. - Алгоритмы") << false << 0;
    QTest::newRow("Ctrl+2, then Ctrl+1 back")
        << "Ctrl+2 Ctrl+1 Enter" << "mags" << QStringLiteral("Радио 1985") << false << 0;
    QTest::newRow("the folder with a final dot, by the name that makes it")
        << "Ctrl+3 Enter" << "books" << QStringLiteral("Пушкин А.С..") << false << 0;
    QTest::newRow("Ctrl+9 past the last beeps") << "Ctrl+9 Enter" << "mags" << QStringLiteral("Радио 1985") << false << 1;
    QTest::newRow("a digit alone is typed") << "1 Enter" << "mags" << QStringLiteral("Радио 19851") << false << 0;
    QTest::newRow("Ctrl+0 and Down take the next")
        << "Ctrl+0 Down Enter" << "books" << QStringLiteral("Кормен Т. - Алгоритмы") << false << 0;
    QTest::newRow("Down, Down, Up") << "Ctrl+0 Down Down Up Enter" << "books" << QStringLiteral("Кормен Т. - Алгоритмы")
                                    << false << 0;
    QTest::newRow("Shift+Enter in the list asks for the file name")
        << "Ctrl+0 Down Shift+Enter" << "books" << QStringLiteral("Кормен Т. - Алгоритмы") << true << 0;
    QTest::newRow("a typed name after a proposal is the user's")
        << "Ctrl+2 " + QStringLiteral("!") << "" << "" << false << 0;
}

void TestNewBookProposals::keysTakeProposals() {
    QFETCH(QString, keys);
    QFETCH(QString, root);
    QFETCH(QString, name);
    QFETCH(bool, askNameFile);
    QFETCH(int, beeps);
    int chosen = -2;
    const std::optional<NewBookResult> result = ask(request(true), [&] {
        press(keys);
        if (nb()->isVisible()) {
            // Typed over: no proposal stays chosen; the name is the typed one.
            chosen = SelectedRow(LBProposals(nb()));
            QCOMPARE(EditPoiskQ(nb())->text(), QStringLiteral("Кормен Т. - Алгоритмы!"));
            nb()->reject();
        }
    });
    QCOMPARE(m_f->ui.beeps, beeps);
    if (root.isEmpty()) {
        QCOMPARE(chosen, -1);
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->root, root == QLatin1String("books") ? m_books : m_mags);
    QCOMPARE(result->name, name);
    QCOMPARE(result->askNameFile, askNameFile);
}

// No proposals: no list, the same size, no name put in, Ctrl with a digit does nothing.
void TestNewBookProposals::withoutProposalsTodaysDialog() {
    QSize today, withList;
    ask(request(false), [&] {
        today = nb()->size();
        nb()->reject();
    });
    ask(request(true), [&] {
        withList = nb()->size();
        nb()->reject();
    });
    QVERIFY(withList.height() > today.height());
    nb()->ClearName();
    nb()->SelectRootFolder(0);
    bool hidden = false;
    QString name, root;
    QSize size;
    ask(request(false), [&] {
        hidden = !LBProposals(nb())->isVisible();
        size = nb()->size();
        press("Ctrl+1 Ctrl+0");
        name = EditPoiskQ(nb())->text();
        root = nb()->SelectedRoot();
        nb()->reject();
    });
    QVERIFY(hidden);
    QCOMPARE(size, today);
    QCOMPARE(name, QString());
    QCOMPARE(root, m_books);
    QCOMPARE(m_f->ui.beeps, 0);
    QVERIFY(nb()->Proposals().isEmpty());
}

// Taking a proposal under another root lists that root from the proposals' library, not
// from the disk; under the root already chosen the list stays as it is.
void TestNewBookProposals::rootListedFromTheLibrary() {
    m_dir->dir(QStringLiteral("lib/Журналы/На диске"));
    m_dir->dir(QStringLiteral("lib/Книги/Новая на диске"));
    NewBookRequest r = request(true);
    r.proposals.library = m_library->WithFolder(m_mags, QStringLiteral("Только в снимке"));
    CBFiltrOnPoisk(nb())->setChecked(false);  // the whole root listed, whatever the name
    LBDirBibl(nb())->addItems(roots());
    nb()->SelectRootFolder(2);                 // Журналы, read from the disk
    QStringList chosen, books, mags;
    ask(r, [&] {
        chosen = listedBooks();
        press("Ctrl+2");
        books = listedBooks();
        press("Ctrl+1");
        mags = listedBooks();
        nb()->reject();
    });
    QCOMPARE(chosen, QStringList({QStringLiteral("На диске"), QStringLiteral("Радио 1985"), QStringLiteral("Радио 1986")}));
    QCOMPARE(books, QStringList({QStringLiteral("Пушкин А.С."), QStringLiteral("Страуструп Б. - Язык программирования C++"),
                                 QStringLiteral("Толстой Л.Н. - Война и мир")}));
    QCOMPARE(mags, QStringList({QStringLiteral("Радио 1985"), QStringLiteral("Радио 1986"),
                                QStringLiteral("Только в снимке")}));
}

namespace {
// The window filing sees: one document, the settings as the test sets them.
struct OneDocument : FilingView {
    QString docs;
    FilingSettings settings;
    ShownDocument CurrentDocument() const override { return ShownDocument::Of(0, docs, QStringLiteral("/b.pdf"), {}); }
    FilingSettings Settings() const override { return settings; }
    bool ConfirmFiling(const QString &) override { return true; }
    bool ReleaseDocument() override { return true; }
};

// docs/b.pdf filed under the roots through the real dialogs, proposals on or off.
struct FilingOfB {
    OneDocument view;
    RestoreList journal;
    RootFolders folders;
    std::unique_ptr<FilingController> filing;
    FilingOfB(TestDir &dir, const QStringList &roots, bool proposals) {
        view.docs = dir.dir("docs");
        dir.file("docs/b.pdf", "B");
        view.settings.proposals = proposals;
        for (const QString &root : roots)
            folders.Append(root);
        filing = std::make_unique<FilingController>(view, journal, folders, nullptr);
        filing->SetDialogs(FormNewBook, FormChangeNameFile);
    }
};
}  // namespace

void TestNewBookProposals::filingIntoTheExistingFolder_data() {
    QTest::addColumn<bool>("on");        // proposals on in the settings
    QTest::addColumn<QString>("landed"); // where b.pdf lies afterwards, below lib/
    QTest::newRow("on: Enter files into the folder as on disk") << true << QStringLiteral("Книги/Пушкин А.С./b.pdf");
    QTest::newRow("off: no source asked, the name empty") << false << "";
}

// The file hot key and Enter alone: the best proposal is an existing folder whose name
// ends with a dot, and the document goes into that very folder, no other made.
void TestNewBookProposals::filingIntoTheExistingFolder() {
    QFETCH(bool, on);
    QFETCH(QString, landed);
    FilingOfB of(*m_dir, roots(), on);
    FilingController &filing = *of.filing;
    int asked = 0;
    filing.SetProposalSource([&](const ShownDocument &doc) {
        asked += doc.entry == QLatin1String("/b.pdf");
        NewBookProposals p = proposals();
        std::rotate(p.list.begin(), p.list.begin() + 2, p.list.end());  // Пушкин А.С. first
        return p;
    });
    const QStringList before = QDir(m_books).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QString name;
    WhenShown enter(FormNewBook, [&] {
        QVERIFY(QTest::qWaitForWindowActive(FormNewBook));
        name = EditPoiskQ(FormNewBook)->text();
        key(Qt::Key_Return);
    });
    filing.FileIntoBookFolder();
    QVERIFY(enter.appeared());
    QCOMPARE(asked, on ? 1 : 0);
    QCOMPARE(name, on ? QStringLiteral("Пушкин А.С..") : QString());
    if (landed.isEmpty()) {
        QVERIFY(m_dir->exists("docs/b.pdf"));
    } else {
        QVERIFY(!m_dir->exists("docs/b.pdf"));
        QVERIFY(m_dir->exists(QStringLiteral("lib/") + landed));
    }
    QCOMPARE(QDir(m_books).entryList(QDir::Dirs | QDir::NoDotAndDotDot), before);
}

void TestNewBookProposals::proposedRootByItsText_data() {
    // The dialog's own root list before: "books", "mags" for those roots.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("on");  // proposals on: their library at hand
    QTest::newRow("before the first showing, from the disk") << QStringList() << false;
    QTest::newRow("before the first showing, from the library") << QStringList() << true;
    QTest::newRow("the dialog lists the roots in another order") << QStringList{"mags", "ALL", "books"} << true;
    QTest::newRow("the root already selected keeps its list") << QStringList{"mags", "books"} << true;
}

// A name taken outside the dialog (the ✔ button) opens the dialog on its root, found by
// its text in the dialog's own list: from the proposals' library when there is one.
void TestNewBookProposals::proposedRootByItsText() {
    QFETCH(QStringList, listed);
    QFETCH(bool, on);
    FilingOfB of(*m_dir, roots(), on);
    FilingController &filing = *of.filing;
    filing.SetProposalSource([&](const ShownDocument &) {
        NewBookProposals p = proposals();
        p.library = m_library->WithFolder(m_mags, QStringLiteral("Только в снимке"));
        return p;
    });
    CBFiltrOnPoisk(nb())->setChecked(false);  // the whole root listed, whatever the name
    for (QString &r : listed)
        r = r == QLatin1String("books") ? m_books : r == QLatin1String("mags") ? m_mags : r;
    LBDirBibl(nb())->addItems(listed);
    const bool chosenBefore = listed.size() == 2;
    if (chosenBefore)
        nb()->SelectRootFolder(0);  // listed from the disk before
    QString root, name;
    QStringList books;
    WhenShown shown(FormNewBook, [&] {
        QVERIFY(QTest::qWaitForWindowActive(FormNewBook));
        root = nb()->SelectedRoot();
        name = EditPoiskQ(nb())->text();
        books = listedBooks();
        nb()->reject();
    });
    filing.OpenNewBookWith(QStringLiteral("Радио 1987"), m_mags);
    QVERIFY(shown.appeared());
    QCOMPARE(root, m_mags);
    QCOMPARE(name, QStringLiteral("Радио 1987"));
    QStringList expected = {QStringLiteral("Радио 1985"), QStringLiteral("Радио 1986")};
    if (on && !chosenBefore)
        expected << QStringLiteral("Только в снимке");
    QCOMPARE(books, expected);
    // Filed again without a root brought: the selection stays as the user left it.
    WhenShown again(FormNewBook, [&] {
        root = nb()->SelectedRoot();
        nb()->reject();
    });
    filing.OpenNewBookWith(QStringLiteral("Радио 1987"));
    QVERIFY(again.appeared());
    QCOMPARE(root, m_mags);
}

QTEST_MAIN(TestNewBookProposals)
#include "tst_newbook_proposals.moc"
