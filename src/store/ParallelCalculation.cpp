#include "ParallelCalculation.h"

#include "SqlDatabase.h"
#include "SqlMasterData.h"
#include "ZuvaStore.h"

#include <QSqlQuery>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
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
    // Each dataset once, and the municipalities in the order they first come, with their number of
    // datasets.
    std::vector<std::int64_t> unique;
    std::vector<std::int64_t> order;
    std::map<std::int64_t, std::size_t> count;
    std::size_t unknown = 0;
    std::set<std::int64_t> seen;
    for (const std::int64_t id : ids) {
        if (!seen.insert(id).second)
            continue;
        unique.push_back(id);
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
    for (const std::int64_t id : unique) {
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

    // The caller's listener is called on the caller's thread only: the other lanes hand over what
    // they tell (`told`), and this thread passes it on between its own datasets and, once its own
    // lane is done, as it comes.
    std::mutex mutex;
    std::condition_variable toldOrDone;
    std::deque<std::function<void()>> told;
    std::size_t othersRunning = parts.size() - 1;
    std::atomic<bool> stop{false};
    BatchCalculation::Outcome merged;
    std::vector<int> done(parts.size(), 0);
    const int total = std::accumulate(parts.begin(), parts.end(), 0,
                                      [](int sum, const auto &part) { return sum + static_cast<int>(part.size()); });
    const auto passOn = [&] {
        std::deque<std::function<void()>> waiting;
        {
            const std::lock_guard lock(mutex);
            waiting.swap(told);
        }
        for (const std::function<void()> &tell : waiting)
            tell();
    };
    const auto askCaller = [&] {
        if (listener.stopRequested && listener.stopRequested())
            stop = true;
        return stop.load();
    };

    // `here`: the lane runs on this thread, so what it tells is passed on at once.
    const auto laneListener = [&](std::size_t lane, bool here) {
        const auto tell = [&, here](std::function<void()> what) {
            if (here) {
                passOn();
                what();
                return;
            }
            {
                const std::lock_guard lock(mutex);
                told.push_back(std::move(what));
            }
            toldOrDone.notify_one();
        };
        BatchCalculation::Listener own;
        own.committed = [&, tell](const std::vector<BatchCalculation::Stored> &stored) {
            tell([&, stored] {
                for (const BatchCalculation::Stored &dataset : stored)
                    merged.stored.push_back(dataset.id);
                if (listener.committed)
                    listener.committed(stored);
            });
        };
        own.failed = [&, tell](std::int64_t id, const std::string &message) {
            tell([&, id, message] {
                merged.failed.push_back(id);
                if (listener.failed)
                    listener.failed(id, message);
            });
        };
        own.progress = [&, tell, lane](int laneDone, int) {
            tell([&, lane, laneDone] {
                done[lane] = laneDone;
                if (listener.progress)
                    listener.progress(std::accumulate(done.begin(), done.end(), 0), total);
            });
        };
        own.stopRequested = [&, here] { return here ? askCaller() : stop.load(); };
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

    // A run the caller ends before it begins starts no lane.
    if (askCaller())
        return merged;

    // Every lane but the first has a connection of its own, used only on the thread that opened it.
    std::vector<char> opened(parts.size(), 0);
    std::vector<std::thread> others;
    // Whatever way this function is left, the other lanes end their batch and are waited for.
    struct JoinOnExit
    {
        std::vector<std::thread> &threads;
        std::atomic<bool> &stop;
        ~JoinOnExit()
        {
            stop = true;
            for (std::thread &thread : threads)
                if (thread.joinable())
                    thread.join();
        }
    } joinOnExit{others, stop};
    for (std::size_t lane = 1; lane < parts.size(); ++lane) {
        others.emplace_back([&, lane] {
            try {
                ZuvaStore store = m_openAnother();
                opened[lane] = 1;
                SqlMasterData master(store.master());
                finished(BatchCalculation(store.user(), master).run(parts[lane], laneListener(lane, false)));
            } catch (const std::exception &error) {
                if (opened[lane])
                    finished({{}, {}, BatchCalculation::Stop::Other, error.what()});
            } catch (...) {
                if (opened[lane])
                    finished({{}, {}, BatchCalculation::Stop::Other, "Unbekannter Fehler einer weiteren Verbindung."});
            }
            {
                const std::lock_guard lock(mutex);
                --othersRunning;
            }
            toldOrDone.notify_one();
        });
    }
    finished(BatchCalculation(m_user, m_master).run(parts[0], laneListener(0, true)));
    for (;;) {
        passOn();
        std::unique_lock lock(mutex);
        if (othersRunning == 0 && told.empty())
            break;
        // Checked now and then, as the first lane does before each dataset.
        toldOrDone.wait_for(lock, std::chrono::milliseconds(200), [&] { return othersRunning == 0 || !told.empty(); });
        lock.unlock();
        askCaller();
    }
    for (std::thread &other : others)
        other.join();
    // A connection that did not open (the server takes no more connections, say): this one
    // calculates its datasets as well.
    for (std::size_t lane = 1; lane < parts.size() && !stop; ++lane)
        if (!opened[lane])
            finished(BatchCalculation(m_user, m_master).run(parts[lane], laneListener(lane, true)));
    return merged;
}

} // namespace zuva
