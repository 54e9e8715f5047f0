// tomesifter-cli isbn-find FILE [--db DB]: the ISBNs a document holds in its side file,
// its file name and the text of its first 15 and last 10 pages.
#include "cli/IsbnCli.h"
#include "names/DocumentNames.h"
#include "viewer/DocumentText.h"
#include "viewer/PageBasics.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cstring>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
const char kUsage[] = "isbn-find FILE [--db DB]";

// The document's text through the module that reads its kind: DjVu with DjVuLibre
// alone, PDF with poppler alone. Other kinds have no text to read.
using OpenText = DocumentText *(*)(const QString &path, QString *error);

// The texts of the pages to read, taken before the ISBNs are looked for. A PDF's pages
// are read by two processes at once: the PDF library takes one thread at a time, so a
// child made after the document is open reads the last pages and hands its texts back
// through a pipe. Whatever the child does not deliver is read here.
class PagesRead : public DocumentText {
public:
    PagesRead(std::unique_ptr<DocumentText> text, bool inTwo) : m_text(std::move(text)) {
        const QVector<int> pages = PagesToRead(m_text->pageCount());
        // The child takes the last pages: those of a long book apart from the first
        // ones share their fonts and such among themselves, which each process loads.
        int half = int(pages.size() + 1) / 2;
        for (int i = 1; i < pages.size(); ++i)
            if (pages[i] != pages[i - 1] + 1)
                half = i;
        int fds[2];
        pid_t child = -1;
        if (inTwo && pages.size() > 1 && aloneInProcess() && pipe(fds) == 0) {
            fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
            child = fork();
            if (child == 0) {
                close(fds[0]);
                for (int i = half; i < pages.size(); ++i)
                    if (!writeText(fds[1], pages[i], m_text->pageText(pages[i])))
                        _exit(1);
                _exit(0);
            }
            close(fds[1]);
            if (child < 0)
                close(fds[0]);
        }
        for (int i = 0; i < (child > 0 ? half : int(pages.size())); ++i)
            m_texts.insert(pages[i], m_text->pageText(pages[i]));
        if (child > 0) {
            readTexts(fds[0]);
            close(fds[0]);
            waitpid(child, nullptr, 0);
        }
        for (int page : pages)
            if (!m_texts.contains(page))
                m_texts.insert(page, m_text->pageText(page));
    }
    int pageCount() const override { return m_text->pageCount(); }
    QString pageText(int page) override { return m_texts.value(page); }
    QString title() override { return m_text->title(); }
    QString author() override { return m_text->author(); }

private:
    // A process may fork safely only while it runs a single thread.
    static bool aloneInProcess() {
        return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1;
    }
    static bool writeAll(int fd, const char *data, size_t size) {
        while (size > 0) {
            const ssize_t n = write(fd, data, size);
            if (n <= 0)
                return false;
            data += n;
            size -= size_t(n);
        }
        return true;
    }
    // One page: its number and its text's length as two 32-bit numbers, then the text
    // in UTF-16.
    static bool writeText(int fd, int page, const QString &text) {
        const qint32 head[2] = {page, qint32(text.size())};
        return writeAll(fd, reinterpret_cast<const char *>(head), sizeof head) &&
               writeAll(fd, reinterpret_cast<const char *>(text.constData()), size_t(text.size()) * 2);
    }
    void readTexts(int fd) {
        QByteArray bytes;
        char buffer[1 << 16];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, n);
        qsizetype at = 0;
        qint32 head[2];
        while (bytes.size() - at >= qsizetype(sizeof head)) {
            std::memcpy(head, bytes.constData() + at, sizeof head);
            at += sizeof head;
            if (head[1] < 0 || bytes.size() - at < qsizetype(head[1]) * 2)
                break;
            m_texts.insert(head[0], QString(reinterpret_cast<const QChar *>(bytes.constData() + at), head[1]));
            at += qsizetype(head[1]) * 2;
        }
    }

    std::unique_ptr<DocumentText> m_text;
    QHash<int, QString> m_texts;
};

int cannotRead(const QString &file, const QString &why) {
    Cli::Err(QStringLiteral("tomesifter-cli: cannot read %1: %2").arg(file, why));
    return 2;
}

int IsbnFindCommand(const QStringList &args) {
    QString file, dbFile;
    bool withDb = false;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--db")) {
            if (withDb || i + 1 >= args.size())
                return Cli::Usage(kUsage);
            withDb = true;
            dbFile = args[++i];
        } else if (file.isNull() && !args[i].startsWith(QLatin1String("--"))) {
            file = args[i];
        } else {
            return Cli::Usage(kUsage);
        }
    }
    if (file.isEmpty())
        return Cli::Usage(kUsage);
    const QFileInfo info(file);
    if (!info.isFile())
        return cannotRead(file, info.exists() ? QStringLiteral("not a file") : QStringLiteral("no such file"));
    {
        QFile probe(file);
        if (!probe.open(QIODevice::ReadOnly))
            return cannotRead(file, probe.errorString());
    }

    std::unique_ptr<DocumentText> text;
    const DocumentKind kind = ProbeDocumentKind(file);
    if (kind == DocumentKind::Pdf || kind == DocumentKind::Djvu) {
        const bool djvu = kind == DocumentKind::Djvu;
        const char *module = djvu ? "djvu" : "pdftext";
        auto open = reinterpret_cast<OpenText>(
            Cli::ModuleSymbol(module, djvu ? "tome_cli_open_djvu_text" : "tome_cli_open_pdf_text"));
        if (!open)
            return cannotRead(file, QStringLiteral("the reader tomesifter-cli-%1.so is missing beside the tool")
                                        .arg(QLatin1String(module)));
        QString error;
        text.reset(open(file, &error));
        if (!text)
            return cannotRead(file, error.isEmpty() ? OpenFailureText(OpenFailure::Damaged) : error);
        text = std::make_unique<PagesRead>(std::move(text), !djvu);
    }

    IsbnDatabase db;
    if (withDb && !Cli::LoadIsbnDatabaseArg(db, dbFile))
        return 2;

    const DocumentFindings findings = FindInDocument(file, text.get());
    for (const FoundIsbn &f : findings.isbns) {
        QString line = f.isbn13 + QLatin1Char('\t') + f.where + QLatin1Char('\t') + f.written;
        if (withDb) {
            const qsizetype record = LookupFoundIsbn(db, f.isbn13);
            line += QLatin1Char('\t') + (record < 0 ? QString() : db.IsbnRecordText(record));
        }
        Cli::Out(line);
    }
    return findings.isbns.isEmpty() ? 1 : 0;
}
}  // namespace

TOME_CLI_COMMAND(isbn_find, "isbn-find", kUsage, IsbnFindCommand);
