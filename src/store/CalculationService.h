#pragma once

#include "LockWait.h"
#include "ResultWriter.h"

#include <cstdint>

namespace zuva {

class MasterData;
class SqlDatabase;

// The calculation run of one dataset: it either replaces the dataset's results completely or, on
// any failure, leaves the previous ones untouched and throws ZuvaError (DatabaseBusyError when
// another program kept the file longer than the wait allows, StorageError when the file cannot be
// written). Two runs of one dataset at once, from two programs on a server, take turns (RunLocks).
// Many datasets in a row: BatchCalculation.
class CalculationService
{
public:
    // One transaction of its own, waiting for another program as the connection's LockWait says.
    static ResultWriter::Counts calculate(SqlDatabase &user, MasterData &master, std::int64_t id);
    // The same, waiting as `lockWait` says (a window passes a callback that shows it waits).
    static ResultWriter::Counts calculate(SqlDatabase &user, MasterData &master, std::int64_t id,
                                          const LockWait &lockWait);
    // Inside a transaction the caller holds: one savepoint, rolled back on failure so that the
    // caller's transaction goes on. On a server it waits for the locks of the dataset and its
    // municipality (RunLocks) whatever the caller's transaction holds already: a caller that runs
    // many datasets in one transaction beside other programs uses BatchCalculation instead.
    static ResultWriter::Counts calculateInTransaction(SqlDatabase &user, MasterData &master, std::int64_t id);
};

} // namespace zuva
