#pragma once
// A document packed alone in an archive (a ZIP, RAR or 7z holding one book, perhaps with
// its side files and a text file beside it), read out into an anonymous memory file that
// the document's own readers open by its name "/proc/self/fd/N". Nothing is written to
// disk, and nothing is left behind: the memory goes with the descriptor.
#include "viewer/ArchiveReader.h"
#include "viewer/PageBasics.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

struct DocumentFormat;

class PackedTexts {
    Q_DECLARE_TR_FUNCTIONS(PackedTexts)
};

// Files that archivers of other systems add beside the real ones ("__MACOSX/", "._x").
bool IsArchiveJunk(const QString &name);

// The viewer's failure for an archive that could not be read, with its detail (the
// library's words, or the line for an inner file too large).
OpenFailure PackedFailure(ArchiveReader::Failure failure, const QString *libraryWords, QString *detail);

// The files of the archive that are documents of a shown format, in the archive's order.
QStringList PackedDocumentNames(const ArchiveReader::Listing &listing);

class InnerDocument {
public:
    InnerDocument() = default;
    InnerDocument(const InnerDocument &) = delete;
    InnerDocument &operator=(const InnerDocument &) = delete;
    ~InnerDocument();

    // Reads the archive's one document out. None, or why not with the detail: Damaged,
    // Password, or Unsupported for an archive holding no document or several.
    OpenFailure Open(const QString &archive, QString *detail);
    // The name its readers open it by, while this lives.
    QString Path() const;
    const DocumentFormat *Format() const { return m_format; }
    QString Name() const { return m_name; }

private:
    int m_fd = -1;
    QString m_name;
    const DocumentFormat *m_format = nullptr;
};
