#include "BatchCalculation.h"

#include "Berechnungslauf.h"
#include "DatabaseBusyError.h"
#include "SqlDatabase.h"
#include "StorageError.h"
#include "WriteTransaction.h"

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
    : m_user(user), m_master(master), m_reader(user), m_writer(user)
{
}

BatchCalculation::Outcome BatchCalculation::run(const std::vector<std::int64_t> &ids, const Listener &listener)
{
    std::vector<std::int64_t> order;
    std::set<std::int64_t> seen;
    for (const std::int64_t id : ids)
        if (seen.insert(id).second)
            order.push_back(id);
    const int total = static_cast<int>(order.size());

    Outcome outcome;
    std::optional<WriteTransaction> batch;
    Clock::time_point batchStart;
    std::vector<Stored> pending; // written in the open batch, not yet committed

    const auto commit = [&] {
        batch->commit();
        batch.reset();
        for (const Stored &stored : pending)
            outcome.stored.push_back(stored.id);
        if (listener.committed)
            listener.committed(pending);
        pending.clear();
    };
    const auto datasetFailed = [&](std::int64_t id, const std::exception &error) {
        outcome.failed.push_back(id);
        if (listener.failed)
            listener.failed(id, datasetMessage(error));
    };

    try {
        for (std::size_t next = 0; next < order.size(); ++next) {
            const std::int64_t id = order[next];
            if (!batch) {
                batch.emplace(m_user);
                batchStart = Clock::now();
            }
            std::optional<RunResult> result;
            try {
                const DatasetInput input = m_reader.read(id);
                result.emplace(Berechnungslauf(input, m_master));
            } catch (const std::exception &error) {
                if (stopsTheRun(error))
                    throw;
                datasetFailed(id, error);
            }
            if (result) {
                try {
                    pending.push_back({id, m_writer.write(*result)});
                } catch (const std::exception &error) {
                    if (stopsTheRun(error))
                        throw;
                    // Part of the dataset's rows are written: the batch goes back to where it
                    // began, and its earlier datasets are calculated again after this one.
                    batch.reset();
                    m_writer.forgetStoredMunicipalities();
                    std::vector<std::int64_t> again;
                    for (const Stored &stored : pending)
                        again.push_back(stored.id);
                    pending.clear();
                    order.insert(order.begin() + static_cast<std::ptrdiff_t>(next) + 1, again.begin(), again.end());
                    datasetFailed(id, error);
                }
            }
            if (batch && Clock::now() - batchStart >= BatchDuration)
                commit();
            if (listener.progress)
                listener.progress(static_cast<int>(outcome.stored.size() + outcome.failed.size() + pending.size()),
                                  total);
        }
        if (batch)
            commit();
    } catch (const std::exception &error) {
        outcome.stop = dynamic_cast<const DatabaseBusyError *>(&error) != nullptr ? Stop::Busy
                       : dynamic_cast<const StorageError *>(&error) != nullptr ? Stop::Storage
                                                                               : Stop::Other;
        outcome.stopMessage = error.what();
        batch.reset(); // rolls back what the batch held, if SQLite has not already
        m_writer.forgetStoredMunicipalities();
    }
    return outcome;
}

} // namespace zuva
