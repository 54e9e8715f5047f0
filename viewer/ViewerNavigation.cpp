// Getting around a long document in the viewer: the page field, the zoom keys, the
// outline and the document's information beside the pages.
#include "platform/Job.h"
#include "viewer/DocumentInfo.h"
#include "viewer/DocumentViewer.h"
#include "viewer/OutlinePanel.h"
#include "viewer/PageNumberField.h"
#include "viewer/PageView.h"

#include <QPlainTextEdit>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

namespace {
// The outline and information are read this long after the document's first pages
// are painted: one who flicks on to the next book reads none of those passed by.
constexpr int kSettleMs = 150;
}  // namespace

struct DocumentViewer::Navigation {
    QSplitter *side = nullptr;
    OutlinePanel *outline = nullptr;
    QPlainTextEdit *info = nullptr;
    QTimer settle;

    QString path;           // the document asked for; empty: none
    bool painted = false;   // its first pages (or its notice) are up
    bool read = false;      // its information has arrived
    DocumentInfo found;
    QList<QPair<QString, QString>> added;
    std::unique_ptr<Job> job;
    std::vector<std::unique_ptr<Job>> ending;  // readings of documents passed by

    // Shows or hides a part of the side panel; shown, it is read once the pages are up.
    void Show(QWidget *part, bool shown) {
        part->setVisible(shown);
        side->setVisible(!outline->isHidden() || !info->isHidden());
        if (shown && painted && !read)
            settle.start();
    }

    ~Navigation() {
        for (auto &j : ending)
            j->Cancel();
        if (job)
            job->Cancel();
    }
};

void DocumentViewer::NavigationEnd::operator()(Navigation *n) const { delete n; }

void DocumentViewer::setUpNavigation(QLayout *layout) {
    m_nav.reset(new Navigation);
    Navigation &n = *m_nav;
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("ViewerSplitter"));
    splitter->setChildrenCollapsible(false);
    n.side = new QSplitter(Qt::Vertical, splitter);
    n.side->setObjectName(QStringLiteral("SidePanel"));
    n.outline = new OutlinePanel(n.side);
    n.info = new QPlainTextEdit(n.side);
    n.info->setObjectName(QStringLiteral("DocumentInfo"));
    n.info->setReadOnly(true);
    n.info->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    n.outline->hide();
    n.info->hide();
    n.side->hide();
    splitter->addWidget(n.side);
    splitter->addWidget(m_stack);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 600});
    static_cast<QBoxLayout *>(layout)->addWidget(splitter, 1);

    n.outline->onGo = [this](int page, double y) { m_pages->GoToPage(page, y); };
    m_counter->onGo = [this](int page) { goToPage(page); };
    m_counter->onDone = [this] { m_pages->setFocus(); };
    auto zoomText = [this] {
        const QString percent = tr("%1 %").arg(qRound(m_pages->Scale() * 100));
        switch (m_pages->CurrentFit()) {
        case PageView::Fit::Width: return tr("по ширине, %1").arg(percent);
        case PageView::Fit::Page: return tr("страница целиком, %1").arg(percent);
        default: return percent;
        }
    };
    m_pages->onZoom = [this, zoomText] { m_counter->SetZoomText(zoomText()); };

    // Keys of the whole window while the viewer is on screen: Ctrl with a digit or a
    // function key reads the same in a Latin and a Cyrillic layout.
    auto key = [this](const QKeySequence &sequence, std::function<void()> action) {
        auto *shortcut = new QShortcut(sequence, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    key(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { m_counter->Edit(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { m_pages->SetFit(PageView::Fit::Width); });
    key(QKeySequence(Qt::CTRL | Qt::Key_2), [this] { m_pages->SetFit(PageView::Fit::Page); });
    key(QKeySequence(Qt::CTRL | Qt::Key_0), [this] { m_pages->SetFit(PageView::Fit::Actual); });
    key(QKeySequence(Qt::Key_F9), [this] { ShowOutline(!OutlineShown()); });
    key(QKeySequence(Qt::Key_F10), [this] { ShowInfo(!InfoShown()); });

    n.settle.setSingleShot(true);
    n.settle.setInterval(kSettleMs);
    connect(&n.settle, &QTimer::timeout, this, [this] {
        Navigation &nav = *m_nav;
        if (nav.path.isEmpty() || nav.read || nav.job || !(OutlineShown() || InfoShown()))
            return;
        auto found = std::make_shared<DocumentInfo>();
        nav.job = std::make_unique<Job>(
            [path = nav.path, found](Job::Worker &worker) { *found = ReadDocumentInfo(path, worker.CancelFlag()); },
            [this, found] {
                Navigation &done = *m_nav;
                done.found = *found;
                done.read = true;
                // The job is done with: it goes with the next document's cleaning up.
                done.ending.push_back(std::move(done.job));
                done.outline->SetOutline(done.found.outline);
                if (done.found.outline.isEmpty())
                    done.outline->SetMessage(done.found.outlineRead ? tr("Оглавления в документе нет.")
                                                                    : tr("У документов этого типа оглавления нет."));
                done.info->setPlainText(InfoLines().join(QLatin1Char('\n')));
            });
    });
}

void DocumentViewer::navigationShows(const QString &path) {
    Navigation &n = *m_nav;
    n.settle.stop();
    if (n.job) {
        n.job->Abandon();
        n.ending.push_back(std::move(n.job));
    }
    n.path = path;
    n.painted = false;
    n.read = false;
    n.found = DocumentInfo();
    n.added.clear();
    n.outline->SetMessage(path.isEmpty() ? QString() : tr("Оглавление читается..."));
    n.info->setPlainText(QString());
}

void DocumentViewer::navigationReady() {
    Navigation &n = *m_nav;
    // Readings that have ended let go of their threads.
    for (auto it = n.ending.begin(); it != n.ending.end();)
        it = (*it)->Ended() ? n.ending.erase(it) : std::next(it);
    if (m_readyState != 4 || n.path.isEmpty() || n.path != m_path)
        return;
    n.painted = true;
    if (!n.read && !n.job)
        n.settle.start();
}

void DocumentViewer::navigationCounted() {
    if (m_nav->read)
        m_nav->info->setPlainText(InfoLines().join(QLatin1Char('\n')));
}

void DocumentViewer::SetInfoLines(const QString &heading, const QString &text) {
    Navigation &n = *m_nav;
    auto it = std::find_if(n.added.begin(), n.added.end(), [&](const auto &part) { return part.first == heading; });
    if (it == n.added.end())
        n.added.append({heading, text});
    else
        it->second = text;
    if (n.read)
        n.info->setPlainText(InfoLines().join(QLatin1Char('\n')));
}

QStringList DocumentViewer::InfoLines() const {
    const Navigation &n = *m_nav;
    return n.read ? DocumentInfoLines(n.found, m_pageCount, n.added) : QStringList();
}

bool DocumentViewer::InfoRead() const { return m_nav->read; }
bool DocumentViewer::OutlineShown() const { return !m_nav->outline->isHidden(); }
bool DocumentViewer::InfoShown() const { return !m_nav->info->isHidden(); }

void DocumentViewer::ShowOutline(bool shown) {
    m_nav->Show(m_nav->outline, shown);
    if (shown)
        m_nav->outline->setFocus();
    else
        m_pages->setFocus();
}

void DocumentViewer::ShowInfo(bool shown) { m_nav->Show(m_nav->info, shown); }
