// The duplicate line beside the page counter: when it checks, what it says, where a click leads.
#include "dupes/DuplicateLine.h"

#include "platform/Desktop.h"
#include "platform/NativeNames.h"
#include "platform/ProgramFolder.h"
#include "viewer/DocumentViewer.h"

#include <QMouseEvent>

namespace {
// A document whose first page takes longer than this is checked anyway.
constexpr int kFallbackMs = 1500;

// The first of the places, and how many there are when more than one.
QString named(const QStringList &shown) {
    // The list must hold at least one place, since first() is taken unchecked; report() and
    // ConfirmFiling() test the matching path list before they call. Three places give the first
    // one followed by " (всего 3)".
    QString s = shown.first();
    if (shown.size() > 1)
        s += DuplicateLine::tr(" (всего %1)").arg(shown.size());
    return s;
}
}  // namespace

QString DuplicateLine::CacheFolder() {
    const QString forced = qEnvironmentVariable("TOMESIFTER_CACHE");
    if (!forced.isEmpty())
        return forced;
    return ProgramFolder::UserCacheFolder() + QStringLiteral("library-index");
}

DuplicateLine::DuplicateLine(DocumentViewer *viewer)
    : m_viewer(viewer), m_watch(new DuplicateWatch(CacheFolder(), this)) {
    setObjectName(QStringLiteral("LabelDuplicate"));
    setContentsMargins(4, 1, 4, 1);
    // The text's own width is ignored by the layout, so a long path cannot widen the counter line;
    // showText() and resizeEvent() shorten it to the width given.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setCursor(Qt::PointingHandCursor);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, QColor(160, 0, 0));
    setPalette(p);
    viewer->AddBesideCounter(this);

    m_fallback.setSingleShot(true);
    m_fallback.setInterval(kFallbackMs);
    connect(&m_fallback, &QTimer::timeout, this, &DuplicateLine::send);
    // Only once the first page is up, so that the check never holds it back.
    connect(viewer, &DocumentViewer::readyStateChanged, this, [this](int state) {
        // The path is compared because a state change may concern a document other than the one
        // waiting. The zero timer lets the delivery of this signal finish before send() runs.
        if (state == 4 && !m_pending.isEmpty() && m_viewer->CurrentPath() == m_pending)
            QTimer::singleShot(0, this, &DuplicateLine::send);
    });
    connect(m_watch, &DuplicateWatch::checked, this, &DuplicateLine::report);
}

DuplicateLine::~DuplicateLine() = default;

void DuplicateLine::Prepare(const QStringList &roots, const QString &documentsFolder) {
    m_watch->Prepare(roots, documentsFolder);
}

void DuplicateLine::DocumentShown(const QString &path, const QStringList &roots, const QString &documentsFolder) {
    m_shown = m_pending = path;
    m_roots = roots;
    m_documents = documentsFolder;
    // Emptied before showText(), which builds the tooltip from the report and would otherwise list
    // the previous document's copies.
    m_report = DuplicateReport();
    showText(QString());
    m_fallback.start();
}

void DuplicateLine::send() {
    m_fallback.stop();
    // The first page and the fallback timer both lead here; the later of the two finds nothing
    // pending, so one showing sends one check.
    if (m_pending.isEmpty())
        return;
    m_watch->Check(m_pending, m_roots, m_documents);
    m_pending.clear();
}

void DuplicateLine::Moved(const QString &from, const QString &to) { m_watch->Moved(from, to); }

void DuplicateLine::report(const DuplicateReport &r) {
    // Reports come back from another thread, so one for a document already left can arrive late;
    // it must not overwrite the line of the present one.
    if (r.document != m_shown)
        return;
    m_report = r;
    QString text;
    if (!r.library.isEmpty())
        text = tr("Уже в библиотеке: %1").arg(named(r.libraryShown));
    if (!r.inbox.isEmpty())
        text += (text.isEmpty() ? tr("Уже в папке документов: %1") : tr("; в папке документов: %1"))
                    .arg(named(r.inboxShown));
    showText(text);
    Q_EMIT reported();
}

void DuplicateLine::showText(const QString &text) {
    m_text = text;
    QStringList shown;
    for (const QString &path : m_report.library + m_report.inbox)
        shown << NativeNames::Shown(path);
    setToolTip(text.isEmpty() ? QString()
                              : shown.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + tr("Щелчок открывает папку."));
    setText(fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(0, contentsRect().width())));
}

void DuplicateLine::resizeEvent(QResizeEvent *event) {
    QLabel::resizeEvent(event);
    // Shortened again from m_text, not from the label's text, which may already have lost its
    // middle and could not grow back.
    setText(fontMetrics().elidedText(m_text, Qt::ElideMiddle, qMax(0, contentsRect().width())));
}

void DuplicateLine::mouseReleaseEvent(QMouseEvent *event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QStringList all = m_report.library + m_report.inbox;
    if (m_text.isEmpty() || all.isEmpty())
        return;
    // The folder is cut off in bytes, at the last slash, but at least one byte is kept: "/b/a.pdf"
    // gives "/b", and "/a.pdf" gives "/" instead of nothing.
    const QByteArray copy = NativeNames::PathBytes(all.first());
    Desktop::OpenWithUserApplication(NativeNames::TextPath(copy.left(qMax<qsizetype>(copy.lastIndexOf('/'), 1))));
}

bool DuplicateLine::ConfirmFiling(const QString &path, QWidget *parent) {
    // No question is asked while the report for this path has not arrived, nor when the only
    // copies lie in the documents folder.
    if (m_report.document != path || m_report.library.isEmpty())
        return true;
    return Desktop::AskYesNo(tr("Этот документ уже есть в библиотеке: %1.\nВсё равно поместить его в папку книги?")
                            .arg(named(m_report.libraryShown)),
                        parent, false);
}
