// The shown document's book-name proposals, gathered and matched in the background.
#include "names/ProposalsController.h"

#include "names/DocumentFinder.h"
#include "names/IsbnController.h"
#include "names/NamesController.h"
#include "names/SideSuggestions.h"
#include "names/UnitBestName.h"
#include "newbook/UnitNewBook.h"
#include "platform/Job.h"
#include "platform/NativeNames.h"
#include "viewer/DocumentViewer.h"

#include <QTimer>

#include <algorithm>
#include <optional>

// What one pass is made of and what it found. The worker writes only list and done;
// the window's thread reads them once the work has returned.
struct ProposalsController::Pass {
    ShownDocument doc;
    ProposalSettings settings;
    QStringList isbnRecords;  // the database's records of the ISBNs found in the document
    QStringList packedNames;  // the suggestions packed beside the document in its archive
    QString title;            // the document's own title and author
    std::shared_ptr<const LibraryFolders> library;
    QVector<NameProposal> list;
    bool done = false;
};

namespace {
// The pass starts this long after the document is shown when the viewer never paints it.
constexpr int kLatestMs = DocumentFinder::kLatestMs;

// Every candidate of the pass's sources, matched against its library. Reads the
// document's ".NameBook" file; runs on any thread.
QVector<NameProposal> Propose(const ShownDocument &doc, const QStringList &isbnRecords, const QStringList &packedNames,
                              const QString &title, const ProposalSettings &settings, const LibraryFolders &library,
                              const std::atomic<bool> *stop) {
    QVector<NameCandidate> candidates;
    for (const QString &record : isbnRecords)
        candidates.append({record, NameSource::IsbnRecord});
    for (QString line : ReadSideSuggestions(doc.openPath).names + packedNames)
        candidates.append({line.replace(QStringLiteral("<br>"), QStringLiteral(" ")), NameSource::NameBookLine});
    if (!title.isEmpty())
        candidates.append({title, NameSource::DocumentTitle});
    // The names the user sees: the documents folder as typed and the list's entry.
    const QString &entry = doc.entry;
    candidates += PathCandidates(doc.shownPath, entry.left(entry.lastIndexOf(QLatin1Char('/')) + 1),
                                 settings.findRazd, settings.razdel);
    ProposalOptions options;
    options.porog = settings.porog;
    options.lastRoot = settings.lastRoot;
    return ProposeNames(library, candidates, options, stop);
}

bool SameSettings(const ProposalSettings &a, const ProposalSettings &b) {
    return a.on == b.on && a.porog == b.porog && a.findRazd == b.findRazd && a.razdel == b.razdel &&
           a.lastRoot == b.lastRoot;
}

}  // namespace

ProposalsController::ProposalsController(ProposalsView &view, NamesController &names, DocumentViewer *viewer,
                                         QObject *parent)
    : QObject(parent), m_view(view), m_names(names), m_viewer(viewer), m_latest(new QTimer(this)) {
    m_latest->setSingleShot(true);
    connect(m_latest, &QTimer::timeout, this, [this] {
        if (m_waitingForPaint)
            startPass();
    });
    // The pass waits for the first page of the document on screen, and then for the
    // paint itself: it is started from the event queue, behind the viewer's update.
    if (m_viewer)
        connect(m_viewer, &DocumentViewer::readyStateChanged, this, [this](int state) {
            if (state != 4 || !m_waitingForPaint)
                return;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_waitingForPaint && m_viewer->ReadyState() == 4 && m_viewer->CurrentPath() == m_doc.openPath)
                        startPass();
                },
                Qt::QueuedConnection);
        });
}

ProposalsController::~ProposalsController() {
    // The jobs stop and are waited for before the index and the passes they read go.
    m_job.reset();
    m_ending.clear();
    m_read.reset();
}

void ProposalsController::SetBestNameWindow(TFormBN *bestName) { m_bestName = bestName; }

// ---- the library's book folders ----

void ProposalsController::SetRoots(const QStringList &roots) {
    m_roots = roots;
    if (m_read) {
        // Begun again with the new list once the reading running has stopped.
        m_readAgain = true;
        m_read->Cancel();
        return;
    }
    startReading();
}

void ProposalsController::startReading() {
    m_readAgain = false;
    m_readFrom = m_index.Snapshot();
    auto out = std::make_shared<std::shared_ptr<const LibraryFolders>>();
    m_readOut = out;
    m_read = std::make_unique<Job>(
        [out, from = m_readFrom, roots = m_roots](Job::Worker &worker) {
            *out = LibraryFolders::Read(roots, from.get(), &worker.CancelFlag());
        },
        [this] {
            const std::unique_ptr<Job> ended = std::move(m_read);
            readEnded();
        });
}

void ProposalsController::readEnded() {
    const std::shared_ptr<const LibraryFolders> read = *m_readOut;
    if (m_readAgain) {
        startReading();
        return;
    }
    if (!read)
        return;
    // A folder made by filing meanwhile is in the snapshot the reading did not start
    // from: read again from that one (the roots read already are kept).
    if (m_index.Snapshot() != m_readFrom) {
        startReading();
        return;
    }
    m_index.Replace(read);
    SourcesChanged();
}

void ProposalsController::finishReading() {
    while (m_read) {
        m_read->Wait();
        std::unique_ptr<Job> ended = std::move(m_read);
        ended.reset();  // silenced: its end is handled here
        readEnded();
    }
}

// ---- the passes ----

void ProposalsController::watchSources() {
    // The document's ISBNs and title, read after its first page; the ISBN database,
    // loaded at any time: either brings new candidates.
    if (!m_finderHeard && m_names.Finder()) {
        m_finderHeard = true;
        connect(m_names.Finder(), &DocumentFinder::found, this, [this] { SourcesChanged(); });
    }
    if (!m_isbnHeard) {
        m_isbnHeard = true;
        connect(&m_names, &NamesController::isbnLoadEnded, this, [this] { SourcesChanged(); });
    }
}

void ProposalsController::dropJob(std::unique_ptr<Job> job) {
    // A pass stopped goes on until it sees that; it is kept until then, so that the
    // window never waits for it.
    m_ending.erase(std::remove_if(m_ending.begin(), m_ending.end(),
                                  [](const std::unique_ptr<Job> &j) { return j->Ended(); }),
                   m_ending.end());
    if (!job)
        return;
    job->Abandon();
    m_ending.push_back(std::move(job));
}

void ProposalsController::DocumentShown(const ShownDocument &doc) {
    m_doc = doc;
    dropJob(std::move(m_job));
    m_pass.reset();
    watchSources();
    m_waitingForPaint = m_view.Settings().on;
    if (m_waitingForPaint)
        m_latest->start(kLatestMs);
    else
        m_latest->stop();
}

void ProposalsController::SourcesChanged() {
    watchSources();
    if (!m_doc.IsNone() && !m_waitingForPaint)
        startPass();
}

std::shared_ptr<ProposalsController::Pass> ProposalsController::gather(const ShownDocument &doc) const {
    auto pass = std::make_shared<Pass>();
    pass->doc = doc;
    pass->settings = m_view.Settings();
    pass->library = m_index.Snapshot();
    const DocumentFinder *finder = m_names.Finder();
    if (finder && finder->Done() && finder->Path() == doc.openPath) {
        pass->isbnRecords = m_names.foundIsbnRecords();
        pass->title = finder->Findings().suggestion;
        pass->packedNames = finder->Findings().packedNames;
    }
    return pass;
}

bool ProposalsController::sameInputs(const Pass &a, const Pass &b) const {
    return a.doc.openPath == b.doc.openPath && a.doc.entry == b.doc.entry && a.library == b.library &&
           SameSettings(a.settings, b.settings) && a.isbnRecords == b.isbnRecords && a.packedNames == b.packedNames && a.title == b.title;
}

void ProposalsController::startPass() {
    m_waitingForPaint = false;
    m_latest->stop();
    if (m_doc.IsNone())
        return;
    std::shared_ptr<Pass> pass = gather(m_doc);
    if (!pass->settings.on || (m_pass && sameInputs(*m_pass, *pass)))
        return;
    // Shown again with nothing new (the last document once more): the same proposals.
    if (!m_pass && m_readyPass && sameInputs(*m_readyPass, *pass)) {
        adopt(m_readyPass);
        return;
    }
    dropJob(std::move(m_job));
    m_pass = pass;
    m_job = std::make_unique<Job>(
        [pass](Job::Worker &worker) {
            pass->list = Propose(pass->doc, pass->isbnRecords, pass->packedNames, pass->title, pass->settings,
                                 *pass->library,
                                 &worker.CancelFlag());
            pass->done = !worker.Cancelled();
        },
        [this, pass] { passEnded(pass); });
    Q_EMIT passStarted(m_doc);
}

void ProposalsController::passEnded(const std::shared_ptr<Pass> &pass) {
    if (pass != m_pass)
        return;
    const std::unique_ptr<Job> ended = std::move(m_job);
    m_pass.reset();
    if (pass->done)
        adopt(pass);
}

void ProposalsController::adopt(const std::shared_ptr<Pass> &pass) {
    m_readyPass = pass;
    m_ready = NewBookProposals{pass->list, pass->library};
    m_readyDoc = pass->doc;
    if (pass->doc.openPath == m_doc.openPath)
        m_view.EnableUseName(!pass->list.isEmpty());
    Q_EMIT proposalsReady(pass->doc);
}

NewBookProposals ProposalsController::ProposalsFor(const ShownDocument &doc) {
    if (doc.IsNone() || !m_view.Settings().on)
        return {};
    finishReading();
    const std::shared_ptr<Pass> want = gather(doc);
    if (m_readyPass && sameInputs(*m_readyPass, *want))
        return m_ready;
    // The pass under way is this one: its end is waited for.
    if (m_pass && sameInputs(*m_pass, *want)) {
        m_job->Wait();
        const std::shared_ptr<Pass> pass = std::move(m_pass);
        m_job.reset();
        adopt(pass);
        return m_ready;
    }
    want->list = Propose(want->doc, want->isbnRecords, want->packedNames, want->title, want->settings, *want->library,
                         nullptr);
    want->done = true;
    if (doc.openPath == m_doc.openPath) {
        dropJob(std::move(m_job));
        m_pass.reset();
        m_waitingForPaint = false;
        m_latest->stop();
        adopt(want);
    }
    return NewBookProposals{want->list, want->library};
}

// ---- the ✔ button ----

QString ProposalsController::ProposalLine(const NameProposal &proposal) {
    QString root = NativeNames::Shown(proposal.root);
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    root = root.section(QLatin1Char('/'), -1);
    const QString state = proposal.exists ? tr("есть") : tr("новая");
    const QString source = TFormNewBook::SourceName(proposal.source);
    if (root.isEmpty())
        return tr("%1 (%2, %3)").arg(proposal.folder, state, source);
    return tr("%1 — %2 (%3, %4)").arg(proposal.folder, root, state, source);
}

bool ProposalsController::UseProposal() {
    if (!m_view.Settings().on)
        return false;
    const ShownDocument doc = m_view.CurrentDocument();
    if (doc.IsNone())
        return true;
    const QVector<NameProposal> list = ProposalsFor(doc).list;
    if (list.isEmpty())
        return true;
    // The only proposal is taken at once, as the only suggestion is.
    int chosen = 0;
    if (list.size() > 1) {
        if (!m_bestName)
            return true;
        QStringList lines;
        for (const NameProposal &p : list)
            lines << ProposalLine(p);
        const std::optional<BestNameResult> answer = m_bestName->Ask(BestNameRequest{lines, doc.openPath});
        if (!answer)
            return true;
        chosen = answer->index;
    }
    Q_EMIT openNewBookIn(list[chosen].folder, list[chosen].root);
    return true;
}
