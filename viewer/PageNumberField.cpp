// The status line's page field and zoom.
#include "viewer/PageNumberField.h"

#include "platform/Desktop.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

// Shows the current page in an editable field and hands an accepted number to onGo. SetPage stores
// the page and total that the other methods read, and putBack rewrites the field from them
// whenever typing is dropped or finished. Enter arrives through returnPressed, Escape and loss of
// focus through the event filter.
PageNumberField::PageNumberField(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageCounter"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    m_before = new QLabel(tr("Страница"), this);
    m_number = new QLineEdit(this);
    m_number->setObjectName(QStringLiteral("EditPage"));
    m_number->setAlignment(Qt::AlignRight);
    // Seven digits at most always fit an int. Empty text is valid too, so Enter on it still
    // reaches accept, which refuses it with the beep.
    m_number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\s*\\d{0,7}\\s*")), m_number));
    m_number->setToolTip(tr("Номер страницы: Enter переходит к ней (Ctrl+G)"));
    m_number->installEventFilter(this);
    m_after = new QLabel(this);
    m_zoom = new QLabel(this);
    m_zoom->setObjectName(QStringLiteral("LabelZoom"));
    m_zoom->setToolTip(tr("Масштаб: Ctrl+1 по ширине, Ctrl+2 страница целиком, Ctrl+0 100 %"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("LabelNote"));
    row->addWidget(m_note);
    row->addSpacing(8);
    row->addWidget(m_before);
    row->addWidget(m_number);
    row->addWidget(m_after);
    row->addSpacing(8);
    row->addWidget(m_zoom);
    connect(m_number, &QLineEdit::returnPressed, this, &PageNumberField::accept);
    SetPage(-1, 0);
}

void PageNumberField::SetPage(int current, int total) {
    m_current = current;
    m_total = total;
    const bool any = total > 0;
    // The note is left out of this list, so it can stand alone when there are no pages.
    for (QWidget *w : {static_cast<QWidget *>(m_before), static_cast<QWidget *>(m_number),
                       static_cast<QWidget *>(m_after), static_cast<QWidget *>(m_zoom)})
        w->setVisible(any);
    m_after->setText(m_counting ? tr("из …") : tr("из %1").arg(total));
    // Room for the largest number, and no more (while counting, for a book of hundreds).
    const qsizetype digits = std::max<qsizetype>(QString::number(total).size(), m_counting ? 3 : 1);
    // One digit of slack beyond the largest number: 340 pages give room for four zeros plus 12
    // pixels for the frame.
    m_number->setFixedWidth(m_number->fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0'))) + 12);
    // While the user is typing, a page change must not overwrite the text.
    if (!m_number->hasFocus())
        putBack();
}

void PageNumberField::SetCounting(bool counting) {
    if (counting == m_counting)
        return;
    m_counting = counting;
    // Both the label and the field's width depend on m_counting, so the line is built again with
    // the same numbers.
    SetPage(m_current, m_total);
}

void PageNumberField::SetZoomText(const QString &text) { m_zoom->setText(text); }
void PageNumberField::SetNote(const QString &text) { m_note->setText(text); }

void PageNumberField::Edit() {
    if (m_total <= 0)
        return;
    m_number->setFocus(Qt::ShortcutFocusReason);
    m_number->selectAll();
}

QString PageNumberField::Text() const {
    return m_total > 0 ? m_before->text() + QLatin1Char(' ') + m_number->text() + QLatin1Char(' ') + m_after->text()
                       : QString();
}

QString PageNumberField::ZoomText() const { return m_zoom->text(); }

// Pages count from 0 inside and from 1 on screen; -1 leaves the field empty.
void PageNumberField::putBack() { m_number->setText(m_current >= 0 ? QString::number(m_current + 1) : QString()); }

void PageNumberField::accept() {
    bool ok = false;
    const int n = m_number->text().trimmed().toInt(&ok);
    // With 40 pages known, 41 is refused once counting is over but passed on while it lasts.
    if (!ok || n < 1 || (n > m_total && !m_counting)) {
        Desktop::Beep();
        putBack();
        m_number->selectAll();
        return;
    }
    if (onGo)
        onGo(n - 1);
    // Runs after onGo, which may have changed the page through SetPage; that call leaves a focused
    // field alone, so the new number is written here. If the page did not change, the old number
    // returns.
    putBack();
    if (onDone)
        onDone();
}

bool PageNumberField::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_number) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            putBack();
            if (onDone)
                onDone();
            // Handled here, so the line edit and its parents do not see this Escape.
            return true;
        }
        // Leaving the field by any other way drops an unaccepted number; the event itself still
        // goes on to the line edit.
        if (event->type() == QEvent::FocusOut)
            putBack();
    }
    return QWidget::eventFilter(watched, event);
}
