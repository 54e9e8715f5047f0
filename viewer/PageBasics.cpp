// What the viewer and the command line share: failure texts and page sizes.
#include "viewer/PageBasics.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Turns failure codes into sentences for the user, tests whether a file can be opened, and works
// out page sizes in pixels. The functions share no state; this class only gives the sentences
// their translation context.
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
    case OpenFailure::Denied:
        return PageBasics::tr("Нет доступа к файлу.");
    case OpenFailure::Password:
        return PageBasics::tr("Архив защищён паролем.");
    }
    return QString();
}

OpenFailure CheckReadableFile(const QString &path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (path.isEmpty() || stat(name.constData(), &st) != 0)
        return errno == EACCES ? OpenFailure::Denied : OpenFailure::Missing;
    // Tested before open, so that a folder, pipe or device is turned away unopened. stat follows
    // symbolic links, so a link to a plain file passes.
    if (!S_ISREG(st.st_mode))
        return OpenFailure::Missing;
    // Opened without waiting, in case a pipe took the file's place meanwhile.
    const int fd = open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // stat succeeds on a file without read permission; only opening it shows that.
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? OpenFailure::Denied : OpenFailure::Missing;
    close(fd);
    return OpenFailure::None;
}

// Keeps the page's proportions: 600 x 800 points at width 300 gives 300 x 400. A page of unknown
// size gets the A4 ratio, here 300 x 424.
QSize PageSizeForWidth(const QSizeF &points, int width) {
    const int w = qMax(1, width);
    if (points.width() <= 0 || points.height() <= 0)
        return QSize(w, qRound(w * 1.4142));
    const double h = w * points.height() / points.width();
    return QSize(w, qBound(1, qRound(h), 100000));
}
