// Getting around a long document: the page field and Ctrl+G, the zoom keys, the outline
// panel of a PDF and a DjVu, and the information panel.
#include "platform/Desktop.h"
#include "tests/common/TestDir.h"
#include "tests/viewer/BookFixtures.h"
#include "tests/viewer/ViewerFixtures.h"
#include "viewer/DocumentViewer.h"
#include "viewer/PageNumberField.h"
#include "viewer/PageView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimeZone>
#include <QTreeWidget>

using namespace ViewerFixtures;

class TestNavigation : public QObject {
    Q_OBJECT
    TestDir m_dir;
    Desktop::Recorder m_ui;

    // The viewer on screen and active, 400 x 500, with the file's first pages up.
    PageView *show(DocumentViewer &v, const QString &file) {
        v.resize(400, 500);
        v.show();
        if (!QTest::qWaitForWindowActive(&v))
            return nullptr;
        v.Navigate(m_dir(file));
        if (!QTest::qWaitFor([&] { return v.ReadyState() == 4; }))
            return nullptr;
        return dynamic_cast<PageView *>(v.findChild<QWidget *>("Pages"));
    }
    static PageNumberField *field(DocumentViewer &v) { return v.findChild<PageNumberField *>("PageCounter"); }
    static QTreeWidget *outline(DocumentViewer &v) { return v.findChild<QTreeWidget *>("Outline"); }
    // Every entry of the outline panel, "title page" with two blanks per level.
    static QStringList entries(QTreeWidget *tree) {
        QStringList out;
        std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int level) {
            out << QString(2 * level, QLatin1Char(' ')) + item->text(0) + QLatin1Char(' ') + item->text(1);
            for (int i = 0; i < item->childCount(); ++i)
                walk(item->child(i), level + 1);
        };
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            walk(tree->topLevelItem(i), 0);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        Desktop::InstallRecorder(&m_ui);
        QVERIFY(MakePdf(m_dir("forty.pdf"), 40));
        m_dir.file("outline.pdf",
                   PdfWithOutline(12,
                                  {{"Предисловие", 1}, {"Глава 1. Ёлки", 3}, {"1.1 Начало", 4, 1}, {"1.2 Конец", 7, 1},
                                   {"Указатель", 11}},
                                  {{"Title", "Книга о ёлках"},
                                   {"Author", "Иванов И. И."},
                                   {"Producer", "LibreOffice 7.4"},
                                   {"CreationDate", "D:20200102030405Z"}}));
        m_dir.file("plain.pdf", PdfWithOutline(3, {}));
        const QString made = MakeDjvu(m_dir("outline.djvu"), 5, m_dir.dir("scratch"));
        QVERIFY2(made.isEmpty(), qPrintable(made));
        const QString set = SetDjvuOutline(m_dir("outline.djvu"),
                                           "(\"Введение\" \"#2\")\n(\"Часть\" \"#3\" (\"Раздел\" \"#5\"))\n",
                                           m_dir.dir("scratch"));
        QVERIFY2(set.isEmpty(), qPrintable(set));
        m_dir.file("notes.txt", "плоский текст\n");
        m_dir.file("book.fb2", BookFixtures::Fb2(QStringLiteral("UTF-8"), {4, 4, 4}));
    }
    void cleanupTestCase() { Desktop::InstallRecorder(nullptr); }

    // The field shows the page in view; a number typed (after Ctrl+G or a click into the
    // field) and Enter goes there; one out of range beeps and leaves the view as it was.
    void goToPage_data() {
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("page");  // from 1; 0: stays where it was (page 5)
        QTest::newRow("Ctrl+G") << true << "17" << 17;
        QTest::newRow("the field") << false << "33" << 33;
        QTest::newRow("last") << true << "40" << 40;
        QTest::newRow("first") << false << "1" << 1;
        QTest::newRow("blanks around") << true << " 8 " << 8;
        QTest::newRow("zero") << true << "0" << 0;
        QTest::newRow("past the end") << false << "41" << 0;
        QTest::newRow("huge") << true << "99999999999" << 0;
    }
    void goToPage() {
        QFETCH(bool, byKey);
        QFETCH(QString, typed);
        QFETCH(int, page);
        DocumentViewer v;
        PageView *pages = show(v, "forty.pdf");
        QVERIFY(pages);
        QCOMPARE(field(v)->Text(), QString("Страница 1 из 40"));
        pages->GoToPage(4);
        QCOMPARE(field(v)->Text(), QString("Страница 5 из 40"));
        auto *edit = v.findChild<QLineEdit *>("EditPage");
        if (byKey) {
            pages->setFocus();
            QTest::keyClick(pages, Qt::Key_G, Qt::ControlModifier);
            QVERIFY(edit->hasFocus());
            QCOMPARE(edit->selectedText(), QString("5"));  // typed over
        } else {
            QTest::mouseClick(edit, Qt::LeftButton);
            edit->selectAll();
        }
        const int beeps = m_ui.beeps;
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Return);
        const int expected = page ? page : 5;
        QCOMPARE(pages->CurrentPage(), expected - 1);
        QCOMPARE(field(v)->Text(), QString("Страница %1 из 40").arg(expected));
        QCOMPARE(m_ui.beeps, beeps + (page ? 0 : 1));
        // A page gone to is drawn; after a number taken the keys go back to the pages.
        QTRY_VERIFY(pages->VisiblePagesReady());
        if (page)
            QVERIFY(pages->hasFocus());
    }

    // A book is shown at its cover while its pages are counted, and the line says so;
    // End, or a page typed past those known, goes there once the last page is known (a
    // page past the last, then, beeps), and the field takes any page of the book after.
    void countGrows_data() {
        QTest::addColumn<QString>("typed");  // "End": the key; else into the field ("last": the last page)
        QTest::addColumn<bool>("counting");  // while the pages are counted, or after
        QTest::addColumn<int>("page");       // from 1; -1: the last; 0: stays on the cover
        QTest::newRow("End while counting") << "End" << true << -1;
        QTest::newRow("a page while counting") << "9" << true << 9;
        QTest::newRow("past the last while counting") << "999" << true << 0;
        QTest::newRow("the last once counted") << "last" << false << -1;
        QTest::newRow("End once counted") << "End" << false << -1;
    }
    void countGrows() {
        QFETCH(QString, typed);
        QFETCH(bool, counting);
        QFETCH(int, page);
        const int all = BookFixtures::WholePageCount(m_dir("book.fb2"));
        QVERIFY(all > 10);
        BookFixtures::CountHeld held;
        DocumentViewer v;
        PageView *pages = show(v, "book.fb2");
        QVERIFY(pages);
        QCOMPARE(v.PageCount(), 1);
        QVERIFY(!v.PageCountFinal());
        QCOMPARE(field(v)->Text(), QString("Страница 1 из …"));
        const int beeps = m_ui.beeps;
        auto act = [&] {
            pages->setFocus();
            if (typed == QLatin1String("End")) {
                QTest::keyClick(pages, Qt::Key_End);
                return;
            }
            QTest::keyClick(pages, Qt::Key_G, Qt::ControlModifier);
            auto *edit = v.findChild<QLineEdit *>("EditPage");
            QTest::keyClicks(edit, typed == QLatin1String("last") ? QString::number(all) : typed);
            QTest::keyClick(edit, Qt::Key_Return);
        };
        if (counting)
            act();
        QCOMPARE(pages->CurrentPage(), 0);  // nothing to go to yet
        held.Release();
        QTRY_VERIFY(v.PageCountFinal());
        QCOMPARE(v.PageCount(), all);
        QCOMPARE(pages->PageCount(), all);
        if (!counting)
            act();
        const int expected = page < 0 ? all : page > 0 ? page : 1;
        QTRY_COMPARE(pages->CurrentPage(), expected - 1);
        QCOMPARE(field(v)->Text(), QString("Страница %1 из %2").arg(expected).arg(all));
        QCOMPARE(m_ui.beeps, beeps + (page ? 0 : 1));
        QTRY_VERIFY(pages->VisiblePagesReady());
    }

    void escapeLeavesTheField() {
        DocumentViewer v;
        PageView *pages = show(v, "forty.pdf");
        QVERIFY(pages);
        QTest::keyClick(pages, Qt::Key_G, Qt::ControlModifier);
        auto *edit = v.findChild<QLineEdit *>("EditPage");
        QTest::keyClicks(edit, "30");
        QTest::keyClick(edit, Qt::Key_Escape);
        QCOMPARE(pages->CurrentPage(), 0);
        QCOMPARE(field(v)->Text(), QString("Страница 1 из 40"));
        QVERIFY(pages->hasFocus());
    }

    // Ctrl+1 fits the width, Ctrl+2 the whole page, Ctrl+0 shows 100 % (an A4 page of 595
    // points is 793 pixels wide at 96 dpi); the line says so, and the next document keeps it.
    void zoomKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("fit width") << int(Qt::Key_1) << "по ширине, %1 %";
        QTest::newRow("fit page") << int(Qt::Key_2) << "страница целиком, %1 %";
        QTest::newRow("100 %") << int(Qt::Key_0) << "%1 %";
    }
    void zoomKeys() {
        QFETCH(int, key);
        QFETCH(QString, text);
        DocumentViewer v;
        PageView *pages = show(v, "forty.pdf");
        QVERIFY(pages);
        pages->SetZoom(1.7);  // from a zoom of the user's own
        QCOMPARE(field(v)->ZoomText(), QString("%1 %").arg(qRound(pages->Scale() * 100)));
        QTest::keyClick(pages, Qt::Key(key), Qt::ControlModifier);
        const int viewWidth = pages->viewport()->width() - 16, viewHeight = pages->viewport()->height() - 16;
        auto check = [&] {
            const int width = pages->RenderWidth();
            switch (key) {
            case Qt::Key_1:
                QCOMPARE(width, viewWidth);
                break;
            case Qt::Key_2:
                QVERIFY2(pages->PageHeight(0) <= viewHeight && pages->PageHeight(0) >= viewHeight - 2,
                         qPrintable(QString::number(pages->PageHeight(0))));
                break;
            default:
                QVERIFY2(qAbs(width - 793) <= 1, qPrintable(QString::number(width)));
                QCOMPARE(qRound(pages->Scale() * 100), 100);
            }
            QCOMPARE(field(v)->ZoomText(), text.arg(qRound(pages->Scale() * 100)));
        };
        check();
        if (QTest::currentTestFailed())
            return;
        v.Navigate(m_dir("outline.pdf"));
        QTRY_COMPARE(v.ReadyState(), 4);
        check();
    }

    // The outline is read only once its panel is asked for (F9), after the first page is
    // painted; a click on an entry goes to its page, and so does Enter.
    void outlinePanel_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("entry");  // the entry clicked, counted down the open tree
        QTest::addColumn<int>("page");   // from 1
        QTest::newRow("pdf") << "outline.pdf"
                             << QStringList{"Предисловие 2", "Глава 1. Ёлки 4", "  1.1 Начало 5", "  1.2 Конец 8",
                                            "Указатель 12"}
                             << 3 << 8;
        QTest::newRow("djvu") << "outline.djvu" << QStringList{"Введение 2", "Часть 3", "  Раздел 5"} << 2 << 5;
        QTest::newRow("pdf without one") << "plain.pdf" << QStringList{"Оглавления в документе нет. "} << -1 << 0;
        QTest::newRow("plain text") << "notes.txt" << QStringList{"У документов этого типа оглавления нет. "} << -1 << 0;
    }
    void outlinePanel() {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QFETCH(int, entry);
        QFETCH(int, page);
        DocumentViewer v;
        PageView *pages = show(v, file);
        QVERIFY(pages);
        QTest::qWait(400);
        QVERIFY(!v.InfoRead());  // nobody asked
        QTest::keyClick(pages, Qt::Key_F9);
        QVERIFY(v.OutlineShown());
        QTRY_VERIFY(v.InfoRead());
        QTreeWidget *tree = outline(v);
        QCOMPARE(entries(tree), expected);
        if (entry < 0)
            return;
        QTreeWidgetItem *item = tree->topLevelItem(0);
        for (int i = 0; i < entry; ++i)
            item = tree->itemBelow(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        QCOMPARE(pages->CurrentPage(), page - 1);
        QTRY_VERIFY(pages->VisiblePagesReady());
        // Enter on the first entry.
        tree->setCurrentItem(tree->topLevelItem(0));
        QTest::keyClick(tree, Qt::Key_Return);
        QCOMPARE(pages->CurrentPage(), tree->topLevelItem(0)->text(1).toInt() - 1);
        // F9 again hides it.
        QTest::keyClick(tree, Qt::Key_F9);
        QVERIFY(!v.OutlineShown());
    }

    // The information panel (F10): the document's own data, and what the window adds,
    // which goes when another document is shown.
    void infoPanel() {
        DocumentViewer v;
        PageView *pages = show(v, "outline.pdf");
        QVERIFY(pages);
        v.SetInfoLines("ISBN в документе", "978-5-17-118366-3 (стр. 2)\n5-17-118366-1 (стр. 3)");
        v.SetInfoLines("Копии", "");
        QTest::keyClick(pages, Qt::Key_F10);
        QVERIFY(v.InfoShown());
        QTRY_VERIFY(v.InfoRead());
        const qint64 size = QFileInfo(m_dir("outline.pdf")).size();
        QString sizeText = QString::number(size);
        for (int at = sizeText.size() - 3; at > 0; at -= 3)
            sizeText.insert(at, QLatin1Char(' '));
        const QStringList lines{"Файл: outline.pdf",
                                "Размер: " + sizeText + " байт",
                                "Страниц: 12",
                                "Формат: PDF",
                                "Заглавие: Книга о ёлках",
                                "Автор: Иванов И. И.",
                                "Программа: LibreOffice 7.4",
                                "Создан: " + QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5), QTimeZone::utc())
                                                 .toLocalTime().toString("yyyy-MM-dd hh:mm"),
                                "",
                                "ISBN в документе:",
                                "978-5-17-118366-3 (стр. 2)",
                                "5-17-118366-1 (стр. 3)"};
        QCOMPARE(v.InfoLines(), lines);
        QCOMPARE(v.findChild<QPlainTextEdit *>("DocumentInfo")->toPlainText(), lines.join('\n'));
        // Told later (a check of copies ends after the reading).
        v.SetInfoLines("Копии", "Уже в библиотеке: Книги/Ёлки");
        QCOMPARE(v.InfoLines().mid(lines.size()), (QStringList{QString(), "Копии:", "Уже в библиотеке: Книги/Ёлки"}));

        v.Navigate(m_dir("outline.djvu"));
        QTRY_VERIFY(v.InfoRead());
        QCOMPARE(v.InfoLines().mid(1, 3), (QStringList{"Размер: " + QLocale(QLocale::Russian).toString(QFileInfo(m_dir("outline.djvu")).size()).replace(QChar(0xA0), ' ') + " байт", "Страниц: 5", "Формат: DjVu"}));
        QVERIFY(!v.InfoLines().join('\n').contains("ISBN"));
    }
};

QTEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
