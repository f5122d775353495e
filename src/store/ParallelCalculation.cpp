#include "ParallelCalculation.h"

#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <numeric>
#include <set>
#include <thread>

namespace zuva {

ParallelCalculation::ParallelCalculation(SqlDatabase &user, MasterData &master, StoreOpener openAnother)
    : m_user(user), m_master(master), m_openAnother(std::move(openAnother))
{
}

std::vector<std::vector<std::int64_t>> ParallelCalculation::split(const std::vector<std::int64_t> &ids,
                                                                  const std::map<std::int64_t, std::int64_t> &municipalityOf,
                                                                  int lanes)
{
    std::vector<std::vector<std::int64_t>> parts(static_cast<std::size_t>(std::max(lanes, 1)));
    // The municipalities in the order they first come, with their number of datasets.
    std::vector<std::int64_t> order;
    std::map<std::int64_t, std::size_t> count;
    std::size_t unknown = 0;
    std::set<std::int64_t> seen;
    for (const std::int64_t id : ids) {
        if (!seen.insert(id).second)
            continue;
        const auto pg = municipalityOf.find(id);
        if (pg == municipalityOf.end()) {
            ++unknown;
        } else if (count[pg->second]++ == 0) {
            order.push_back(pg->second);
        }
    }
    // The largest municipalities first, each to the part with the fewest datasets so far.
    std::stable_sort(order.begin(), order.end(), [&](std::int64_t a, std::int64_t b) { return count[a] > count[b]; });
    std::vector<std::size_t> size(parts.size(), 0);
    size[0] = unknown;
    std::map<std::int64_t, std::size_t> partOf;
    for (const std::int64_t pg : order) {
        const std::size_t part =
            static_cast<std::size_t>(std::min_element(size.begin(), size.end()) - size.begin());
        partOf[pg] = part;
        size[part] += count[pg];
    }
    seen.clear();
    for (const std::int64_t id : ids) {
        if (!seen.insert(id).second)
            continue;
        const auto pg = municipalityOf.find(id);
        parts[pg == municipalityOf.end() ? 0 : partOf[pg->second]].push_back(id);
    }
    return parts;
}

std::map<std::int64_t, std::int64_t> ParallelCalculation::municipalities()
{
    std::map<std::int64_t, std::int64_t> municipalityOf;
    QSqlQuery query = m_user.exec(QStringLiteral("SELECT \"ID\", \"PG\" FROM \"ZUVA\""));
    while (SqlDatabase::next(query)) {
        bool ok = false;
        const std::int64_t pg = query.value(1).toLongLong(&ok);
        if (ok)
            municipalityOf[query.value(0).toLongLong()] = pg;
    }
    return municipalityOf;
}

BatchCalculation::Outcome ParallelCalculation::run(const std::vector<std::int64_t> &ids,
                                                   const BatchCalculation::Listener &listener)
{
    if (!m_user.isServer() || ids.size() < MinDatasetsForLanes)
        return BatchCalculation(m_user, m_master).run(ids, listener);
    std::vector<std::vector<std::int64_t>> parts;
    try {
        parts = split(ids, municipalities(), Lanes);
    } catch (const std::exception &) {
        // The run itself meets the same failure and reports it in its own words.
        return BatchCalculation(m_user, m_master).run(ids, listener);
    }
    if (std::any_of(parts.begin(), parts.end(), [](const auto &part) { return part.empty(); }))
        return BatchCalculation(m_user, m_master).run(ids, listener);

    std::mutex mutex;
    std::atomic<bool> stop{false};
    BatchCalculation::Outcome merged;
    std::vector<int> done(parts.size(), 0);
    const int total = std::accumulate(parts.begin(), parts.end(), 0,
                                      [](int sum, const auto &part) { return sum + static_cast<int>(part.size()); });

    const auto laneListener = [&](std::size_t lane) {
        BatchCalculation::Listener own;
        own.committed = [&](const std::vector<BatchCalculation::Stored> &stored) {
            const std::lock_guard lock(mutex);
            for (const BatchCalculation::Stored &dataset : stored)
                merged.stored.push_back(dataset.id);
            if (listener.committed)
                listener.committed(stored);
        };
        own.failed = [&](std::int64_t id, const std::string &message) {
            const std::lock_guard lock(mutex);
            merged.failed.push_back(id);
            if (listener.failed)
                listener.failed(id, message);
        };
        own.progress = [&, lane](int laneDone, int) {
            const std::lock_guard lock(mutex);
            done[lane] = laneDone;
            if (listener.progress)
                listener.progress(std::accumulate(done.begin(), done.end(), 0), total);
        };
        own.stopRequested = [&] {
            if (stop)
                return true;
            const std::lock_guard lock(mutex);
            return listener.stopRequested && listener.stopRequested();
        };
        return own;
    };
    const auto finished = [&](const BatchCalculation::Outcome &outcome) {
        if (outcome.stop == BatchCalculation::Stop::None)
            return;
        const std::lock_guard lock(mutex);
        if (merged.stop == BatchCalculation::Stop::None) {
            merged.stop = outcome.stop;
            merged.stopMessage = outcome.stopMessage;
        }
        stop = true;
    };

    // Every lane but the first has a connection of its own, used only on the thread that opened it.
    std::vector<char> opened(parts.size(), 0);
    std::vector<std::thread> others;
    for (std::size_t lane = 1; lane < parts.size(); ++lane) {
        others.emplace_back([&, lane] {
            try {
                ZuvaStore store = m_openAnother();
                opened[lane] = 1;
                SqlMasterData master(store.master());
                finished(BatchCalculation(store.user(), master).run(parts[lane], laneListener(lane)));
            } catch (const std::exception &error) {
                if (opened[lane])
                    finished({{}, {}, BatchCalculation::Stop::Other, error.what()});
            } catch (...) {
                if (opened[lane])
                    finished({{}, {}, BatchCalculation::Stop::Other, "Unbekannter Fehler einer weiteren Verbindung."});
            }
        });
    }
    finished(BatchCalculation(m_user, m_master).run(parts[0], laneListener(0)));
    for (std::thread &other : others)
        other.join();
    // A connection that did not open (the server takes no more connections, say): this one
    // calculates its datasets as well.
    for (std::size_t lane = 1; lane < parts.size() && !stop; ++lane)
        if (!opened[lane])
            finished(BatchCalculation(m_user, m_master).run(parts[lane], laneListener(lane)));
    return merged;
}

} // namespace zuva
