#pragma once

#include "CalculationWorker.h"
#include "DatasetReader.h"
#include "ResultWriter.h"
#include "RunLocks.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zuva {

class MasterData;
class SqlDatabase;

// The calculation run of many datasets in a row, as "zuva-cli calc" does it: the datasets are
// committed together in batches of about half a second (one commit and disk sync per dataset would
// cost more than the calculation itself, and a longer batch would keep other programs waiting for
// the file). While the results of one dataset are written, the next one is calculated on a second
// thread (CalculationWorker); it is read, calculated and written within the same transaction.
//
// A failure while one dataset is calculated is that dataset's failure: its previous results stay,
// the others are calculated. A dataset is read and calculated completely before anything of it is
// written, so almost every failure leaves the database untouched; should writing a dataset's
// results fail halfway, the batch is rolled back and its other datasets are calculated again. (A
// savepoint per dataset would do the same, but it copies every page a dataset changes aside once
// more, which costs more than a tenth of a run.) A failure that concerns every following write —
// another program holding the file beyond the wait, a full disk, a write-protected file, a file
// SQLite finds damaged — stops the run at once: the open batch is rolled back, nothing more is
// written, and what was committed before stays stored.
//
// On a server other programs calculate at the same time: a dataset (and its municipality's
// population) is locked for the batch that writes it (RunLocks). A batch that meets another run's
// lock commits early, and the next batch waits for the lock, so the batches of two programs never
// wait for each other in a circle. The rows of a batch go to the server together before it
// commits; should the server refuse them, the batch is rolled back and its datasets are written
// again one by one, so that the failure falls to its own dataset.
class BatchCalculation
{
public:
    static constexpr std::chrono::milliseconds BatchDuration{500};
    // On a server the rows of a batch wait in memory until its end (ResultWriter::gather); a few
    // megabytes hold those of some dozens of datasets, enough for the server's cost per COPY not to count.
    static constexpr std::size_t MaxGatheredBytes = 8u << 20;

    struct Stored
    {
        std::int64_t id = 0;
        ResultWriter::Counts counts;
    };

    enum class Stop { None, Busy, Storage, Other };

    struct Outcome
    {
        std::vector<std::int64_t> stored; // committed, in the order calculated
        std::vector<std::int64_t> failed; // failed on their own; their previous results stay
        Stop stop = Stop::None;
        std::string stopMessage; // why the run stopped early
    };

    // What the run tells while it works. `committed` is called after each commit with the datasets
    // that commit stored: only then is a dataset's result safe.
    struct Listener
    {
        std::function<void(const std::vector<Stored> &)> committed;
        std::function<void(std::int64_t id, const std::string &message)> failed;
        std::function<void(int done, int total)> progress;
        // Asked before each further dataset: true ends the run after the open batch is committed
        // (another part of the same run has stopped); what is left is not calculated.
        std::function<bool()> stopRequested;
    };

    BatchCalculation(SqlDatabase &user, MasterData &master);

    // The IDs are calculated in the order given; a dataset named twice is calculated once.
    Outcome run(const std::vector<std::int64_t> &ids, const Listener &listener = {});

private:
    SqlDatabase &m_user;
    MasterData &m_master;
    DatasetReader m_reader;
    ResultWriter m_writer;
    RunLocks m_locks;
    CalculationWorker m_worker;
};

} // namespace zuva
