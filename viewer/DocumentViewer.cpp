#include "viewer/DocumentViewer.h"

#include <QUrl>

DocumentViewer::DocumentViewer(QWidget *parent) : QWidget(parent) {}
DocumentViewer::~DocumentViewer() = default;

void DocumentViewer::Navigate(const QString &address) {
    Stop();
    m_path = address.startsWith(QLatin1String("file://")) ? address.mid(7) : address;
    setReadyState(4);
}

void DocumentViewer::Stop() {
    m_path.clear();
    setReadyState(m_readyState == 0 ? 0 : 4);
}

void DocumentViewer::setReadyState(int state) {
    if (state == m_readyState)
        return;
    m_readyState = state;
    Q_EMIT readyStateChanged(state);
}
