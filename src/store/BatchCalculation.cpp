#include "BatchCalculation.h"

#include "DatabaseBusyError.h"
#include "PrefetchedMasterData.h"
#include "SqlDatabase.h"
#include "StorageError.h"
#include "WriteTransaction.h"

#include <deque>
#include <new>
#include <optional>
#include <set>

namespace zuva {

namespace {

using Clock = std::chrono::steady_clock;

// A failure of every following write: the run stops at it.
bool stopsTheRun(const std::exception &error)
{
    return dynamic_cast<const DatabaseBusyError *>(&error) != nullptr
           || dynamic_cast<const StorageError *>(&error) != nullptr;
}

std::string datasetMessage(const std::exception &error)
{
    if (dynamic_cast<const ZuvaError *>(&error) != nullptr)
        return error.what();
    if (dynamic_cast<const std::bad_alloc *>(&error) != nullptr)
        return "Zu wenig Arbeitsspeicher für die Berechnung dieses Datensatzes.";
    return std::string("Interner Fehler bei der Berechnung: ") + error.what();
}

} // namespace

BatchCalculation::BatchCalculation(SqlDatabase &user, MasterData &master)
    : m_user(user), m_master(master), m_reader(user), m_writer(user), m_locks(user)
{
}

BatchCalculation::Outcome BatchCalculation::run(const std::vector<std::int64_t> &ids, const Listener &listener)
{
    std::deque<std::int64_t> todo;
    std::set<std::int64_t> seen;
    for (const std::int64_t id : ids)
        if (seen.insert(id).second)
            todo.push_back(id);
    const int total = static_cast<int>(todo.size());

    Outcome outcome;
    std::optional<WriteTransaction> batch;
    std::vector<Stored> pending;            // written in the open batch, not yet committed
    std::optional<std::int64_t> calculating; // the dataset the worker calculates
    // Another run on the server holds the lock of the next dataset (or of its municipality): the
    // batch reads no further, commits, and the next batch waits for that lock holding none.
    bool lockTaken = false;
    // The rows of a batch's datasets go to a server together at its end (ResultWriter::gather).
    bool writeEachRun = false;

    const auto progress = [&] {
        if (listener.progress)
            listener.progress(static_cast<int>(outcome.stored.size() + outcome.failed.size() + pending.size()), total);
    };
    const auto datasetFailed = [&](std::int64_t id, const std::exception &error) {
        outcome.failed.push_back(id);
        if (listener.failed)
            listener.failed(id, datasetMessage(error));
        progress();
    };
    const auto stopRequested = [&] { return listener.stopRequested && listener.stopRequested(); };
    // Reads the next dataset and starts its calculation; a dataset that cannot be read has failed.
    const auto startNext = [&] {
        while (!calculating && !todo.empty() && !lockTaken && !stopRequested()) {
            const std::int64_t id = todo.front();
            todo.pop_front();
            try {
                if (!m_locks.dataset(id)) {
                    todo.push_front(id);
                    lockTaken = true;
                    break;
                }
                DatasetInput input = m_reader.read(id);
                if (!m_locks.municipality(input)) {
                    todo.push_front(id);
                    lockTaken = true;
                    break;
                }
                auto master = std::make_unique<PrefetchedMasterData>(m_master, input);
                m_worker.start(std::move(input), std::move(master));
                calculating = id;
            } catch (const std::exception &error) {
                if (stopsTheRun(error))
                    throw;
                datasetFailed(id, error);
            }
        }
    };
    // Waits for the dataset the worker calculates: its result, or nothing if it failed.
    const auto finishCalculation = [&]() -> std::optional<RunResult> {
        const std::int64_t id = *calculating;
        calculating.reset();
        try {
            return m_worker.collect();
        } catch (const std::exception &error) {
            if (stopsTheRun(error))
                throw;
            datasetFailed(id, error);
        }
        return std::nullopt;
    };

    try {
        while (!todo.empty() && !stopRequested()) {
            batch.emplace(m_user);
            m_locks.transactionStarted();
            lockTaken = false;
            const Clock::time_point batchStart = Clock::now();
            startNext();
            while (calculating) {
                const std::int64_t id = *calculating;
                std::optional<RunResult> result = finishCalculation();
                // The next dataset is read and calculated while this one is written; the last one
                // of a batch is read in it as well, so a batch ends with nothing calculating.
                if (Clock::now() - batchStart < BatchDuration && m_writer.gatheredBytes() < MaxGatheredBytes)
                    startNext();
                if (!result)
                    continue;
                try {
                    pending.push_back({id, writeEachRun ? m_writer.write(*result) : m_writer.gather(*result)});
                    progress();
                } catch (const std::exception &error) {
                    if (stopsTheRun(error))
                        throw;
                    // Part of the dataset's rows are written: the batch goes back to where it
                    // began, and its other datasets are calculated again.
                    if (calculating) {
                        todo.push_front(*calculating);
                        calculating.reset();
                        try {
                            m_worker.collect();
                        } catch (const std::exception &) {
                            // Calculated again in the next batch; a failure is reported then.
                        }
                    }
                    batch.reset();
                    m_writer.rolledBack();
                    for (auto again = pending.rbegin(); again != pending.rend(); ++again)
                        todo.push_front(again->id);
                    pending.clear();
                    datasetFailed(id, error);
                    break;
                }
            }
            if (batch) {
                try {
                    m_writer.flush();
                } catch (const std::exception &error) {
                    if (stopsTheRun(error))
                        throw;
                    // The server refused rows of one of the batch's datasets, and which one it was
                    // is not known: the batch goes back to where it began, and from now on each
                    // dataset's rows are sent with it, so that a failure falls to its dataset alone.
                    batch.reset();
                    m_writer.rolledBack();
                    for (auto again = pending.rbegin(); again != pending.rend(); ++again)
                        todo.push_front(again->id);
                    pending.clear();
                    writeEachRun = true;
                    continue;
                }
                batch->commit();
                batch.reset();
                m_writer.committed();
                for (const Stored &stored : pending)
                    outcome.stored.push_back(stored.id);
                if (listener.committed)
                    listener.committed(pending);
                pending.clear();
            }
        }
    } catch (const std::exception &error) {
        outcome.stop = dynamic_cast<const DatabaseBusyError *>(&error) != nullptr ? Stop::Busy
                       : dynamic_cast<const StorageError *>(&error) != nullptr ? Stop::Storage
                                                                               : Stop::Other;
        outcome.stopMessage = error.what();
        if (calculating) {
            try {
                m_worker.collect();
            } catch (const std::exception &) {
                // The run stops anyway; this dataset is among those not calculated.
            }
        }
        batch.reset(); // rolls back what the batch held, if SQLite has not already
        m_writer.rolledBack();
    }
    return outcome;
}

} // namespace zuva
