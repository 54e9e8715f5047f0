// What the viewer and the command line share: failure texts and page sizes.
#include "viewer/PageBasics.h"

#include <QCoreApplication>

namespace {
class PageBasics {
    Q_DECLARE_TR_FUNCTIONS(PageBasics)
};
}  // namespace

QString OpenFailureText(OpenFailure failure) {
    switch (failure) {
    case OpenFailure::None:
        return QString();
    case OpenFailure::Missing:
        return PageBasics::tr("Файл не найден.");
    case OpenFailure::Unsupported:
        return PageBasics::tr("Файлы этого типа здесь не показываются.");
    case OpenFailure::Damaged:
        return PageBasics::tr("Файл повреждён или не читается.");
    }
    return QString();
}

QSize PageSizeForWidth(const QSizeF &points, int width) {
    const int w = qMax(1, width);
    if (points.width() <= 0 || points.height() <= 0)
        return QSize(w, qRound(w * 1.4142));
    const double h = w * points.height() / points.width();
    return QSize(w, qBound(1, qRound(h), 100000));
}
