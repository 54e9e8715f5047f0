// Comic books (CBZ, CBR, CB7): archives of pictures, one page each, in the natural order
// of their names (page2 before page10). Each page is read from the archive when drawn.
#include "viewer/ArchiveReader.h"
#include "viewer/PackedDocument.h"
#include "viewer/PageSource.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace {
bool hasImageSuffix(const QString &name) {
    static const QList<QByteArray> suffixes = QImageReader::supportedImageFormats();
    return suffixes.contains(QFileInfo(name).suffix().toLower().toLatin1());
}

// The picture's size as shown (its own rotation applied), or an empty size when the data
// is not a picture.
QSize pictureSize(const QByteArray &data) {
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (size.isEmpty())
        size = reader.read().size();
    if (!size.isEmpty() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

// Names in the order people number pages: runs of digits by their value (2 before 10),
// the rest ignoring letter case; the same in every locale.
bool naturalLess(const QString &a, const QString &b) {
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype si = i, sj = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros aside, the longer run is the greater number.
            QStringView x = QStringView(a).mid(si, i - si), y = QStringView(b).mid(sj, j - sj);
            while (x.size() > 1 && x.front() == QLatin1Char('0'))
                x = x.mid(1);
            while (y.size() > 1 && y.front() == QLatin1Char('0'))
                y = y.mid(1);
            if (x.size() != y.size())
                return x.size() < y.size();
            if (const int c = x.compare(y))
                return c < 0;
            continue;
        }
        const QChar x = a[i].toCaseFolded(), y = b[j].toCaseFolded();
        if (x != y)
            return x < y;
        ++i;
        ++j;
    }
    if (a.size() - i != b.size() - j)
        return a.size() - i < b.size() - j;
    return a < b;
}

class ComicPageSource : public PageSource {
public:
    bool Open(const QString &path, QString *error) {
        m_path = path;
        ArchiveReader::Failure failure;
        const bool read = ArchiveReader::ReadEach(
            path, [](const ArchiveReader::Entry &e) { return hasImageSuffix(e.name) && !IsArchiveJunk(e.name); },
            [this](const ArchiveReader::Entry &e, const QByteArray &data) {
                const QSize size = pictureSize(data);
                if (!size.isEmpty())
                    m_pages.push_back({e.name, size});
                return true;
            },
            &failure, error);
        if (!read) {
            // Pages are not shown from an archive read in part.
            m_pages.clear();
            m_failure = PackedFailure(failure, error, &m_detail);
            return true;
        }
        std::stable_sort(m_pages.begin(), m_pages.end(),
                         [](const Page &a, const Page &b) { return naturalLess(a.name, b.name); });
        if (m_pages.empty()) {
            m_failure = OpenFailure::Damaged;
            m_detail = PackedTexts::tr("В архиве нет ни одной картинки.");
        }
        return true;
    }
    int PageCount() const override { return int(m_pages.size()); }
    QSizeF PageSize(int page) const override {
        return page >= 0 && page < PageCount() ? QSizeF(m_pages[size_t(page)].size) : QSizeF();
    }
    QImage Render(int page, const QSize &size) override {
        if (page < 0 || page >= PageCount())
            return QImage();
        QByteArray data;
        ArchiveReader::Failure failure;
        if (!ArchiveReader::Read(m_path, m_pages[size_t(page)].name, &data, &failure))
            return QImage();
        QBuffer buffer(&data);
        QImageReader reader(&buffer);
        reader.setAutoTransform(true);
        const QImage img = reader.read();
        if (img.isNull())
            return QImage();
        QImage out = SharedPageImage(size, QImage::Format_RGB32);
        if (out.isNull())
            out = QImage(size, QImage::Format_RGB32);
        out.fill(Qt::white);
        QPainter(&out).drawImage(QRect(QPoint(0, 0), size),
                                 img.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        return out;
    }
    void Close() override { m_pages.clear(); }
    OpenFailure Broken(QString *reason) const override {
        if (m_failure != OpenFailure::None)
            *reason = m_detail;
        return m_failure;
    }

private:
    struct Page {
        QString name;
        QSize size;
    };
    QString m_path;
    std::vector<Page> m_pages;
    OpenFailure m_failure = OpenFailure::None;
    QString m_detail;
};
}  // namespace

TOME_PAGE_SOURCE(comic, ComicPageSource, PagesNeed::GuiApplication);
