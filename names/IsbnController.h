#pragma once
// Loads and searches of the ISBN database on worker threads, their progress and results
// reported by signals on the thread that owns the controller.
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class IsbnDatabase;
class IsbnFoundModel;
class Job;

// Runs one load and one search of a database at a time, each on a thread of its own.
// The database in use is only changed on the owner's thread: emptied when a load starts
// (what it held is kept aside) and filled, from a database loaded aside, when the load
// is finished. A load is not started while a search runs, nor a search while a load
// runs; a newer load or search stops the older one, whose signals then stop coming.
// The user may cancel either: a cancelled load gives the database back what it held
// before, a cancelled search ends as if it had come to the last record.
//
// What a search finds goes into Found(), the records' numbers only, as the search
// comes to them; a newer search or a load empties it.
class IsbnController : public QObject {
    Q_OBJECT
public:
    explicit IsbnController(IsbnDatabase &database, QObject *parent = nullptr);
    ~IsbnController() override;

    // Empties the database and starts loading fileName into it; a running load is
    // stopped first. False, and nothing done, while a search runs.
    bool Load(const QString &fileName);
    // Empties Found() and starts a search of the database by the expression; a running
    // search is stopped first. False, and nothing done, while a load runs.
    bool Search(const QString &expression);
    // The records found by the last search, in record order.
    IsbnFoundModel *Found() const { return m_found; }

    // Stops the running load, whose signals stop coming: the database holds again what
    // it held before that load (or before the loads that this one replaced) and
    // loadCanceled() is emitted. Nothing happens while no load runs.
    void CancelLoad();
    // Stops the running search at its next step; it ends as usual, with the texts
    // found so far and searchFinished().
    void CancelSearch();

    bool Loading() const { return bool(m_load); }
    bool Searching() const { return bool(m_search); }
    // Stops whatever runs and waits for its threads; no signal of it comes afterwards.
    void Stop();

Q_SIGNALS:
    // The record number reached, every 1000 lines (0 included).
    void loadProgress(qsizetype records);
    // Every line is cut; the key index is being sorted.
    void loadSorting();
    // The load is over: loaded, or not (error empty when the file does not exist, else
    // the reason it could not be read); the database holds what was loaded, else nothing.
    void loadFinished(bool loaded, const QString &fileName, const QString &error);
    // The load was cancelled; the database is as it was before.
    void loadCanceled();
    // The record number a search has reached, at its first record and then every few
    // hundredths of a second (at a multiple of 500), once Found() holds the records
    // found before it.
    void searchProgress(qsizetype records);
    void searchFinished();

private:
    struct Loaded;
    // Jobs that were silenced while they still ran (a load cancelled or replaced, on
    // a database of its own): kept until they end, or waited for at the end.
    void keepUntilEnded(std::unique_ptr<Job> job);

    IsbnDatabase &m_database;
    IsbnFoundModel *m_found;
    std::unique_ptr<Job> m_load, m_search;
    // What the database held before the running load, given back when it is cancelled.
    std::unique_ptr<IsbnDatabase> m_before;
    std::vector<std::unique_ptr<Job>> m_ending;
};
