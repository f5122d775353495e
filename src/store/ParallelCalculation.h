#pragma once

#include "BatchCalculation.h"

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace zuva {

class MasterData;
class SqlDatabase;
class ZuvaStore;

// "calc" of many datasets on a server, in two lanes: each lane has its own connection and runs its
// own batches (BatchCalculation) on a thread of its own. One connection leaves the server working
// on a single processor while the program reads and calculates, and the other way round; two
// keep both busy. A file takes one writer at a time, so there the run stays one BatchCalculation.
//
// The datasets are split by municipality: all datasets of one municipality go to the same lane,
// so the two lanes never wait for each other's lock on a municipality's population (RunLocks).
// Each lane keeps the promises of a batch run: a dataset is reported once its batch is committed,
// a failed dataset keeps its previous results. When one lane stops (the server busy beyond the
// wait, a lost connection, a login that may only read), the other commits its open batch and
// stops as well; the outcome names the first stop. Should the second connection not open, the
// first lane calculates its datasets after its own.
class ParallelCalculation
{
public:
    static constexpr int Lanes = 2;
    // Fewer datasets are done before a second connection would be open.
    static constexpr std::size_t MinDatasetsForLanes = 16;

    // Opens another store like the caller's, on the thread that then uses it.
    using StoreOpener = std::function<ZuvaStore()>;

    ParallelCalculation(SqlDatabase &user, MasterData &master, StoreOpener openAnother);

    // As BatchCalculation::run. The listener is called on the caller's thread only, with what the
    // lanes tell in the order they tell it; `stored` and `failed` of the outcome come in that order.
    // The other lanes learn of the caller's wish to stop from this thread, within a fraction of a
    // second.
    BatchCalculation::Outcome run(const std::vector<std::int64_t> &ids, const BatchCalculation::Listener &listener = {});

    // The datasets in `lanes` parts, each municipality in one part, the parts as even as whole
    // municipalities allow, each in the order given. Datasets without a known municipality go
    // to the first part.
    static std::vector<std::vector<std::int64_t>> split(const std::vector<std::int64_t> &ids,
                                                        const std::map<std::int64_t, std::int64_t> &municipalityOf,
                                                        int lanes);

private:
    std::map<std::int64_t, std::int64_t> municipalities();

    SqlDatabase &m_user;
    MasterData &m_master;
    StoreOpener m_openAnother;
};

} // namespace zuva
