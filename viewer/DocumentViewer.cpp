// The document viewer: its pages, its notice page and its ready state.
#include "viewer/DocumentViewer.h"

#include "decoder/RemoteDecoding.h"
#include "platform/Desktop.h"
#include "viewer/PageNumberField.h"
#include "viewer/FindBar.h"
#include "viewer/PageView.h"
#include "viewer/RenderWorker.h"
#include "viewer/TextSelection.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <climits>
#include <utility>

namespace {
// Greater than any page index, so goToPage cannot take it for a known page: it waits in m_goTo
// while the count is open and means the end once the count is final.
constexpr int kLastPage = INT_MAX;
}  // namespace

DocumentViewer::DocumentViewer(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_stack = new QStackedWidget(this);
    m_pages = new PageView(m_stack);
    m_pages->setObjectName(QStringLiteral("Pages"));
    m_notice = new QWidget(m_stack);
    m_notice->setObjectName(QStringLiteral("Notice"));
    auto *noticeLayout = new QVBoxLayout(m_notice);
    noticeLayout->addStretch(1);
    m_noticeText = new QLabel(m_notice);
    m_noticeText->setAlignment(Qt::AlignCenter);
    m_noticeText->setWordWrap(true);
    m_noticeText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    noticeLayout->addWidget(m_noticeText);
    m_openButton = new QPushButton(tr("Открыть в программе для этого типа файлов"), m_notice);
    m_openButton->setObjectName(QStringLiteral("ButtonOpenExternally"));
    noticeLayout->addWidget(m_openButton, 0, Qt::AlignHCenter);
    noticeLayout->addStretch(2);
    m_stack->addWidget(m_pages);
    m_stack->addWidget(m_notice);
    m_counter = new PageNumberField(this);
    setUpNavigation(layout);
    m_counterRow = new QHBoxLayout;
    m_counterRow->setContentsMargins(0, 0, 0, 0);
    m_counterRow->addWidget(m_counter, 1);
    layout->addLayout(m_counterRow);

    // m_path is read at the click, so the button opens the file last given to Navigate; Stop
    // leaves that path in place.
    connect(m_openButton, &QPushButton::clicked, this, [this] {
        if (!m_path.isEmpty())
            Desktop::OpenWithUserApplication(m_path);
    });

    // The callbacks capture only this and read the members when they run, so they can name
    // m_selection and m_find, which are created further down. Most carry the generation of the
    // file they answer for, and an answer for an earlier file is dropped.
    RenderWorker::Callbacks cb;
    // The failure travels as a plain int because the header only forward-declares the worker;
    // onOpened turns it back into an OpenFailure.
    cb.opened = [this](const RenderWorker::Opened &o) {
        onOpened(o.generation, o.sizes, int(o.failure), o.detail, o.final);
    };
    cb.grown = [this](quint64 g, int count, const QSizeF &size, bool final) { onGrown(g, count, size, final); };
    cb.pageReady = [this](quint64 g, int page, const QImage &img) { onPage(g, page, img); };
    cb.released = [this](quint64 g) { onReleased(g); };
    cb.sizesKnown = [this](quint64 g, const QList<QSizeF> &sizes) {
        if (g == m_generation && m_loaded)
            m_pages->UpdateSizes(sizes);
    };
    cb.wordsReady = [this](quint64 g, int page, const QList<PageWord> &words) {
        if (g == m_generation && m_loaded)
            m_selection->SetWords(page, words);
    };
    // Matched by find id, not by generation: one document can be searched for several texts, and
    // hits of an earlier text must not mix with those of the latest.
    cb.found = [this](quint64 find, int page, const QList<QList<QRectF>> &hits, bool last) {
        if (find != m_findId)
            return;
        // Called for a page without hits too, since the bar also takes the page and the last flag
        // from it; only the marking is spared.
        m_find->AddHits(page, hits, last, m_pageCount);
        if (!hits.isEmpty())
            markHits();
    };
    m_worker = new RenderWorker(this, cb);
    m_selection = new TextSelection(m_pages, this);
    m_find = new FindBar(this);

    m_pages->onNeed = [this](int width, const QList<int> &pages) {
        if (!m_loaded)
            return;
        m_worker->Want(m_generation, width, pages);
        // The words of the pages in view come after their pictures.
        const QList<int> words = m_selection->Unknown(m_pages->VisiblePages());
        if (!words.isEmpty())
            m_worker->WantWords(m_generation, words);
    };
    m_pages->onCurrentPage = [this](int current, int total) { m_counter->SetPage(current, total); };
    // The last page of a book still being laid out is gone to once it is known.
    m_pages->onEnd = [this] {
        // With the count final there is no later page to wait for, so false is returned and
        // nothing is asked for here.
        if (!m_loaded || m_countFinal)
            return false;
        // The count is still open here, so this only stores kLastPage in m_goTo; onGrown makes the
        // move.
        goToPage(kLastPage);
        return true;
    };
    // These two come last because they connect to the worker, the selection and the find bar made
    // above.
    setupSelection();
    setupFind();
}

// Ctrl+F: the find bar over the pages; the find runs on the viewer's thread.
void DocumentViewer::setupFind() {
    auto *open = new QAction(tr("Найти в документе"), this);
    open->setObjectName(QStringLiteral("ActionFind"));
    open->setShortcut(QKeySequence::Find);
    open->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // A shortcut with this context works through the widget its action was added to; without this
    // line Ctrl+F would do nothing.
    addAction(open);
    connect(open, &QAction::triggered, m_find, &FindBar::Open);
    connect(m_find, &FindBar::textChanged, this, &DocumentViewer::startFind);
    connect(m_find, &FindBar::showHit, this, [this](int page, int index) {
        // An unknown page gives an empty list, so the index check below covers that case as well.
        const QList<QList<QRectF>> hits = m_find->Hits().value(page);
        if (index >= 0 && index < hits.size()) {
            // A hit can have several boxes, and the area shown is their union: one from 0.20 to
            // 0.22 down the page and one from 0.23 to 0.25 give 0.20 to 0.25. The empty rectangle
            // to start with adds nothing.
            QRectF around;
            for (const QRectF &b : hits[index])
                around |= b;
            m_pages->ShowPageArea(page, around);
        }
        markHits();
    });
    connect(m_find, &FindBar::closed, this, [this] {
        // Asking for an empty text yields a new find id, so results of the former find still on
        // their way fail the check in the found callback. The marks are renewed only after the bar
        // has been restarted.
        m_findId = m_worker->Find(m_generation, QString());
        m_find->Restart();
        markHits();
        m_pages->setFocus();
    });
}

// With no document loaded only the bar is reset; onOpened calls this again if the bar is still
// visible and holds more than blanks.
void DocumentViewer::startFind() {
    m_find->Restart();
    markHits();
    if (m_loaded)
        m_findId = m_worker->Find(m_generation, m_find->Text());
}

// The find bar keeps the hits and the current one, the selection marks them on the pages. Call
// this after changing the bar's hits or its current hit, or the pages keep the old marks.
void DocumentViewer::markHits() {
    m_selection->SetHits(m_find->Hits(), m_find->CurrentPage(), m_find->CurrentIndex());
}

// Selecting on the pages: the words asked of the worker, the keys and the page menu.
void DocumentViewer::setupSelection() {
    m_pages->onPaintPage = [this](QPainter &p, int page, const QRect &rect) { m_selection->Paint(p, page, rect); };
    m_selection->onWantWords = [this](const QList<int> &pages) {
        if (m_loaded)
            m_worker->WantWords(m_generation, pages);
    };
    connect(m_selection, &TextSelection::note, this, &DocumentViewer::showNote);
    // A rectangle drawn on a scan is recognised by the decoder's recognition helper, off
    // the window's thread.
    m_selection->onRecogniseArea = [this](int page, const QRectF &area, quint64 id) {
        QPointer<TextSelection> selection(m_selection);
        // Copied on the window's thread: by the time the task runs, a Navigate may have changed
        // m_path. The id travels along and comes back with the text, to tell which request it
        // answers.
        const QString path = m_path;
        QThreadPool::globalInstance()->start([selection, path, page, area, id] {
            DecoderClient *client = RemoteDecoding::OcrClient();
            // Without a helper a default result is used, so the selection still gets an answer for
            // its request.
            const RemoteDecoding::RecognisedPage got =
                client ? RemoteDecoding::RecognisePage(*client, path, page, area) : RemoteDecoding::RecognisedPage();
            // Queued with the selection as context, so the text is handed over on the selection's
            // own thread; the pointer is tested once more on arrival because the viewer may have
            // gone meanwhile.
            QMetaObject::invokeMethod(
                selection, [selection, id, text = got.text] {
                    if (selection)
                        selection->SetAreaText(id, text);
                },
                Qt::QueuedConnection);
        });
    };
    // The keys act wherever the focus is inside the viewer; Ctrl with Enter is the
    // same key in every keyboard layout.
    auto action = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                         void (DocumentViewer::*signal)(const QString &)) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [this, signal] {
            const QString selected = m_selection->SelectedText();
            // Outside the page menu the actions stay enabled with nothing selected, so the keys
            // can arrive here without a text; the note says why nothing happened.
            if (selected.isEmpty()) {
                showNote(tr("Текст не выделен."));
                return;
            }
            // A null signal marks the copy action; the other actions hand the selected text to
            // whoever is connected.
            if (signal)
                Q_EMIT(this->*signal)(selected);
            else
                m_selection->Copy();
        });
        return a;
    };
    QList<QAction *> menu;
    menu << action("ActionCopyText", tr("Копировать"), {QKeySequence::Copy}, nullptr);
    // Return is the key of the main block and Enter that of the keypad; Qt tells them apart, so
    // both are listed.
    menu << action("ActionTakeName", tr("Новая книга с выделенным текстом"),
                   {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)},
                   &DocumentViewer::takeAsName);
    menu << action("ActionAppendName", tr("Добавить выделенный текст к имени книги"),
                   {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Enter)},
                   &DocumentViewer::appendToName);
    m_selection->onContextMenu = [this, menu](const QPoint &globalPos) {
        QMenu popup(this);
        popup.addActions(menu);
        popup.addSeparator();
        // Looked up by name when the menu opens, because setupFind, which creates the action, runs
        // after this function.
        popup.addAction(findChild<QAction *>(QStringLiteral("ActionFind")));
        const bool selected = m_selection->HasSelection();
        for (QAction *a : menu)
            a->setEnabled(selected);
        popup.exec(globalPos);
        // A disabled action does not answer its shortcut either, so the disabling lasts only while
        // the menu is open; exec returns once it is closed.
        for (QAction *a : menu)
            a->setEnabled(true);
    };
}

QString DocumentViewer::SelectedText() const { return m_selection->SelectedText(); }

// Kept in m_note for Note() as well as shown; an empty text takes the note away.
void DocumentViewer::showNote(const QString &note) {
    m_note = note;
    m_counter->SetNote(note);
}

// A new file, or none: its words and selection go with the pages of the one before.
void DocumentViewer::newDocument() {
    m_goTo = -1;
    // No open document counts as fully counted; onOpened sets the real value.
    m_countFinal = true;
    m_counter->SetCounting(false);
    m_selection->Clear();
    m_find->Restart();
    showNote(QString());
}

// The worker goes first, while the pages, the selection and the find bar its callbacks use still
// exist.
DocumentViewer::~DocumentViewer() {
    delete m_worker;  // waits for a page in progress, then closes the file
    m_worker = nullptr;
}

void DocumentViewer::Navigate(const QString &address) {
    m_path = address.startsWith(QLatin1String("file://")) ? address.mid(7) : address;
    m_loaded = false;
    m_generation = m_worker->Show(m_path);
    navigationShows(m_path);
    newDocument();
    // Last, so that listeners find the old selection and note gone. A second Navigate while still
    // loading emits no signal, the state being 1 already.
    setReadyState(1);
}

// Asks the worker for an empty path, which also takes a new generation. While the worker still
// holds the file the state goes to 1 and onReleased later makes it 4; otherwise it is 4 at once.
void DocumentViewer::Stop() {
    const bool started = m_readyState != 0;
    m_loaded = false;
    m_generation = m_worker->Show(QString());
    navigationShows(QString());
    newDocument();
    // Nothing was ever shown: nothing to let go of.
    if (started)
        setReadyState(m_worker->HoldsFile() ? 1 : 4);
}

bool DocumentViewer::HoldsFile() const { return m_worker->HoldsFile(); }
bool DocumentViewer::ShowsNotice() const { return m_stack->currentWidget() == m_notice; }
QString DocumentViewer::NoticeText() const { return m_noticeText->text(); }

// Each call inserts at the left end, so a later widget stands left of an earlier one. The counter
// gives up its stretch, and the spare width goes to the widget.
void DocumentViewer::AddBesideCounter(QWidget *widget) {
    m_counterRow->insertWidget(0, widget, 1);
    m_counterRow->setStretchFactor(m_counter, 0);
}

void DocumentViewer::onOpened(quint64 generation, const QList<QSizeF> &sizes, int failure,
                              const QString &detail, bool final) {
    if (generation != m_generation)
        return;
    m_goTo = -1;
    // An empty list is final whatever the worker says, or the counter would go on showing a count
    // that nothing ends.
    m_countFinal = final || sizes.isEmpty();
    m_counter->SetCounting(!m_countFinal);
    if (sizes.isEmpty()) {
        // (Also for a document whose decoder failed after it opened.)
        m_loaded = false;
        m_pageCount = 0;
        m_pages->Clear();
        QString text = tr("Этот файл нельзя показать здесь.") + QLatin1Char('\n') +
                       OpenFailureText(OpenFailure(failure)) + QStringLiteral("\n\n") +
                       QFileInfo(m_path).fileName();
        if (!detail.isEmpty())
            text += QStringLiteral("\n(") + detail + QLatin1Char(')');
        m_noticeText->setText(text);
        // Another program could not open a file that is missing or may not be read either, so the
        // button is hidden for those two.
        m_openButton->setVisible(OpenFailure(failure) != OpenFailure::Missing &&
                                 OpenFailure(failure) != OpenFailure::Denied);
        m_stack->setCurrentWidget(m_notice);
        m_counter->SetPage(-1, 0);
        // The notice has no pictures to wait for, so the state skips 3.
        setReadyState(4);
        return;
    }
    m_pageCount = int(sizes.size());
    // Must be set before SetPages, which calls onNeed for the pages in view; onNeed ignores
    // requests while this is false.
    m_loaded = true;
    m_stack->setCurrentWidget(m_pages);
    setReadyState(3);
    m_pages->SetPages(sizes);  // asks for the pages in view
    // The find bar still open looks through the new document.
    if (m_find->isVisible() && !m_find->Text().trimmed().isEmpty())
        startFind();
    checkComplete();
}

// count is the total so far, not an increase: after 40 pages, 65 makes 65 and a late 30 is
// dropped. An equal count is let through, since it may bring nothing but the news that it is
// final.
void DocumentViewer::onGrown(quint64 generation, int count, const QSizeF &size, bool final) {
    if (generation != m_generation || !m_loaded || count < m_pageCount)
        return;
    m_pageCount = count;
    m_countFinal = final;
    m_pages->AddPages(count, size);
    m_counter->SetCounting(!final);
    m_counter->SetPage(m_pages->CurrentPage(), count);
    // Cleared before the call because goToPage may store the page again: a wait for page 120 with
    // 65 known and more to come simply goes on.
    if (m_goTo >= 0)
        goToPage(std::exchange(m_goTo, -1));
    if (final)
        navigationCounted();
    checkComplete();
}

// With 65 pages known, page 10 is shown at once. Page 120 waits in m_goTo while the count is open,
// replacing any page waiting before, and beeps once the count is final.
void DocumentViewer::goToPage(int page) {
    if (page < m_pageCount) {
        m_pages->GoToPage(page);
    } else if (!m_countFinal) {
        m_goTo = page;
    } else if (page == kLastPage) {
        m_pages->GoToEnd();
    } else {
        Desktop::Beep();  // past the last page after all
    }
}

// Pictures ordered for a former file, or for one whose decoder has since failed, can still arrive
// and are dropped.
void DocumentViewer::onPage(quint64 generation, int page, const QImage &image) {
    if (generation != m_generation || !m_loaded)
        return;
    m_pages->AddImage(page, image);
    checkComplete();
}

// Finishes a Stop that found the file still held. A Navigate made since then has its own
// generation, so the late release does not mark the new file complete.
void DocumentViewer::onReleased(quint64 generation) {
    if (generation == m_generation && m_readyState == 1)
        setReadyState(4);
}

// Asked after each event that can complete the view. It acts only in state 3, so repeated calls do
// nothing more, and scrolling on to unpainted pages does not take back a 4.
void DocumentViewer::checkComplete() {
    // Complete: the pages in view are painted (of a book, perhaps before its last page is known).
    if (m_readyState == 3 && m_pages->VisiblePagesReady())
        setReadyState(4);
}

// Setting the same state again is silent. The field changes before navigationReady and the signal,
// so both see the new value through ReadyState(). State 4 comes from painted pages, the notice or
// a Stop.
void DocumentViewer::setReadyState(int state) {
    if (state == m_readyState)
        return;
    m_readyState = state;
    if (state == 4)
        navigationReady();
    Q_EMIT readyStateChanged(state);
}
