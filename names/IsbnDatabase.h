#pragma once
// The ISBN database: loaded from its text file, looked up by ISBN, searched by expression.
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

// The ISBN key form of a text: digits and X only (a Cyrillic Х/х at the very end is
// taken for the Latin one), everything else dropped.
QString NormalizeIsbn(const QString &text);

// Clears pieces and fills it with the pieces of text between commas; a comma at the
// very end adds no piece, an empty piece elsewhere is kept.
void SplitAtCommas(const QString &text, QStringList &pieces);

// Searches the database file itself, without loading it, for the texts a search of the
// loaded file lists (IsbnDatabase::SearchIsbnDatabase), in file order: the file is
// mapped and each line matched as the search comes to it, with no index and no table,
// parts of the file on several threads at once. The texts come to write in UTF-8, each
// followed by LF, some lines at a time, in order. False when the file does not exist
// (error left empty) or cannot be read (error set to the reason). noRecordLines, when
// given, is set to the number of the file's lines when not one of them is a record
// (see IsbnDatabase::BareLines), else to -1.
bool SearchIsbnFile(const QString &fileName, const QString &expression,
                    const std::function<void(QByteArrayView lines)> &write, QString *error = nullptr,
                    qsizetype *noRecordLines = nullptr);

// The ISBN database in memory: the record table (fields 2 to 6) and the key index.
//
// One book a line, fields separated by ";": keys (several separated by ","), two
// descriptive texts, year, pages, printed ISBN. The file's bytes are kept as read and
// the fields are cut again when a record's text is needed, which keeps a database of a
// million lines in little more memory than the file itself.
class IsbnDatabase {
public:
    IsbnDatabase();
    ~IsbnDatabase();
    IsbnDatabase(const IsbnDatabase &) = delete;
    IsbnDatabase &operator=(const IsbnDatabase &) = delete;

    // Progress of a load, always on the calling thread: stage Lines with the record
    // number every 1000 lines (0 included), in order, then stage Sorting once when every
    // line is cut and the key index is being sorted. Stage Working comes between, while
    // the file is read and checked and while the index is sorted; it shows nothing new.
    // Progress must not touch the database; the load stops at any of these steps once
    // its stop flag is set.
    enum class Stage { Lines, Sorting, Working };
    using LoadProgress = std::function<void(Stage stage, qsizetype records)>;
    // Progress of a search, every 500 records (0 included).
    using SearchProgress = std::function<void(qsizetype records)>;

    // Empties the database, then reads the file (UTF-8 when it is valid UTF-8, else
    // Windows-1251). False when the file does not exist (error left empty) or cannot be
    // read (error set to the reason); the database is then empty. False as well, the
    // database empty and error empty, when *stop was set meanwhile.
    bool LoadIsbnDatabase(const QString &fileName, const LoadProgress &progress = {},
                          QString *error = nullptr, const std::atomic<bool> *stop = nullptr);
    // The same from bytes already in memory (the file's whole contents); left empty
    // when stopped.
    void LoadBytes(QByteArray bytes, const LoadProgress &progress = {}, const std::atomic<bool> *stop = nullptr);
    void Clear();
    // Exchanges the contents of two databases (a database loaded aside takes the
    // place of the one in use).
    void Swap(IsbnDatabase &other) noexcept;

    qsizetype RecordCount() const;
    qsizetype KeyCount() const;
    // The lines without a single ";": each is kept as a record with an empty key and
    // the whole line as its printed ISBN, but holds no book. A database whose every
    // line is one (a file of another kind, say) had no record read from it.
    qsizetype BareLines() const;
    bool NoRecordRead() const { return BareLines() == RecordCount(); }
    // False while a load is running: the key index is not sorted yet.
    bool Ready() const { return m_ready; }

    // The record's one-line text: field 3, field 2, field 4 + "г.", field 5 + "с.",
    // "ISBN " + field 6, joined by single spaces, missing values leaving their space.
    QString IsbnRecordText(qsizetype record) const;

    // The record whose key equals NormalizeIsbn(text) ignoring letter case, -1 if none.
    // Of several records with that key the earliest line is taken.
    qsizetype LookupRecord(const QString &text) const;
    // The record text of LookupRecord(text), or an empty text when there is none.
    QString IsbnLookup(const QString &text) const;
    // The record of an exact key (ignoring case), -1 if none.
    qsizetype FindKey(const QString &key) const;

    // Calls matched with the number of every record whose text satisfies the search
    // expression (both sides upper-cased), in record order. Stops at the next progress
    // step once *stop is set. Neither matched nor progress may change the database.
    void SearchIsbnRecords(const QString &expression, const std::function<void(std::uint32_t record)> &matched,
                           const SearchProgress &progress = {}, const std::atomic<bool> *stop = nullptr) const;
    // The same with the records' texts.
    void SearchIsbnDatabase(const QString &expression,
                            const std::function<void(const QString &text)> &matched,
                            const SearchProgress &progress = {}, const std::atomic<bool> *stop = nullptr) const;

    // How many records the last search built and matched; the others were passed over
    // on their stored bytes alone. For tests and diagnostics.
    qsizetype LastSearchExamined() const { return m_lastExamined; }

    // The keys the index holds for one record, in the line's order (keys with letters
    // outside ASCII upper-cased); for tests and diagnostics.
    QStringList IndexKeys(qsizetype record) const;

    // Bytes held for the database (file contents, record table, key index).
    std::size_t MemoryBytes() const;

    // Files of at least this many bytes are read, checked, cut and sorted in parts at
    // once, a thread a part (progress still comes on the calling thread only).
    void SetSplitThreshold(std::size_t bytes) { m_splitThreshold = bytes; }

private:
    // Builds the records and the index from the file's contents already in the store.
    // False when stopped; the caller then empties the database.
    bool loadStored(const LoadProgress &progress, const std::atomic<bool> *stop);
    struct Store;
    std::unique_ptr<Store> d;
    bool m_ready = true;
    std::size_t m_splitThreshold = std::size_t(4) << 20;
    mutable qsizetype m_lastExamined = 0;
};
