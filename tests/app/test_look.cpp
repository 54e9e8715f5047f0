// What the user sees on light and dark palettes: every strip button with a picture that
// renders at 1x and 2x and its hint as its accessible name, the Restore tab's green and
// red readable on the field, the New-book arrow drawn in the button's text colour; and
// help pictures no wider than the help pane.
#include "../common/ColourChecks.h"
#include "../common/MainWindowFixture.h"
#include "../common/TestDir.h"

#include "newbook/UnitNewBook.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStyleFactory>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

Q_DECLARE_METATYPE(QPalette)

namespace {
constexpr int kGreen = 120, kRed = 0;

// The share of pixels that are drawn, and whether every drawn pixel that is fully
// opaque has the colour wanted.
struct Drawn {
    double share = 0;
    bool allOf = true;
};
Drawn drawnPixels(const QPixmap &pm, const QColor &colour) {
    const QImage img = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    Drawn d;
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb px = img.pixel(x, y);
            if (qAlpha(px) == 0)
                continue;
            ++n;
            if (qAlpha(px) == 255 && (px & 0xffffff) != (colour.rgb() & 0xffffff))
                d.allOf = false;
        }
    d.share = img.isNull() ? 0 : double(n) / (img.width() * img.height());
    return d;
}
}  // namespace

class TestLook : public QObject {
    Q_OBJECT
    void palettes() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << ColourChecks::DarkPalette();
    }

private Q_SLOTS:
    void initTestCase() { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void stripButtons_data() { palettes(); }
    void stripButtons() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        TestDir home;
        MainWindowFixture f(home.path());
        const QList<QToolButton *> buttons = PanelCB(f.w())->findChildren<QToolButton *>();
        QCOMPARE(buttons.size(), 14);
        const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
        for (const QToolButton *b : buttons) {
            const QString name = b->objectName();
            QVERIFY2(!b->icon().isNull(), qPrintable(name));
            QVERIFY2(b->text().isEmpty(), qPrintable(name));
            const QString hint = b == SpeedButtonExit(f.w()) ? QStringLiteral("Выход (Exit)") : b->toolTip();
            QVERIFY2(!hint.isEmpty() && b->accessibleName() == hint, qPrintable(name));
            for (qreal scale : {1.0, 2.0}) {
                const QPixmap pm = b->icon().pixmap(b->iconSize(), scale);
                QCOMPARE(pm.size(), b->iconSize() * scale);
                const Drawn d = drawnPixels(pm, ink);
                QVERIFY2(d.share > 0.04 && d.share < 0.7, qPrintable(name + QString::number(d.share)));
                QVERIFY2(d.allOf, qPrintable(name));
            }
        }
        // The picture of the quick root-folder button follows the palette too.
        const QToolButton *dir = FormNewBook->findChild<QToolButton *>(QStringLiteral("SpeedButtonDir"));
        QVERIFY(dir);
        const Drawn d = drawnPixels(dir->icon().pixmap(dir->iconSize(), 2.0), ink);
        QVERIFY(d.share > 0.1);
        QVERIFY(d.allOf);
        QVERIFY(ColourChecks::Contrast(ink, palette.color(QPalette::Button)) >= 4.5);
    }

    // A journal line whose From is there and whose To is not: green and red, each
    // readable on the field, whichever palette the desktop gives.
    void restoreColours_data() { palettes(); }
    void restoreColours() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        TestDir home;
        const QString there = home.file("there.pdf");
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        auto colouredAs = [](const QLineEdit *e, int hue) {
            return ColourChecks::Readable(e->palette().color(QPalette::Text), e->palette().color(QPalette::Base), hue);
        };
        QCOMPARE(colouredAs(EditFrom(w), kGreen), QString());  // before any line is chosen
        Journal(w).AddLine((there + ";" + home("gone.pdf") + "; 01.01.2024 10:00:00; СОРТИРОВКА ;").toUtf8());
        ListBoxRest(w)->setCurrentRow(0);
        w->ListBoxRestClick();
        QCOMPARE(colouredAs(EditFrom(w), kGreen), QString());
        QCOMPARE(colouredAs(EditTo(w), kRed), QString());
    }

    // The help page's pictures fit the help pane of a window of the first start's size.
    void helpPicturesFitThePane() {
        TestDir home;
        MainWindowFixture f(home.path());
        TFormTomesifter *w = f.w();
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        PageControlAll(w)->setCurrentIndex(2);
        const int pane = WBHelp(w)->viewport()->width();
        const QStringList pictures = QDir(QStringLiteral(":/help")).entryList({QStringLiteral("adv*")});
        // The Russian page's 15 and the English page's own 4 pictures of the tabs.
        QCOMPARE(pictures.size(), 19);
        for (const QString &name : pictures) {
            const QImage picture(QStringLiteral(":/help/") + name);
            QVERIFY2(!picture.isNull() && picture.width() <= pane,
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(name).arg(picture.width()).arg(pane)));
        }
    }
};

QTEST_MAIN(TestLook)
#include "test_look.moc"
