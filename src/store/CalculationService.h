#pragma once

#include "ResultWriter.h"

#include <cstdint>

namespace zuva {

class MasterData;
class SqlDatabase;

// The calculation run of one dataset: it either replaces the dataset's results completely or, on
// any failure, leaves the previous ones untouched and throws ZuvaError.
class CalculationService
{
public:
    // One transaction of its own.
    static ResultWriter::Counts calculate(SqlDatabase &user, MasterData &master, std::int64_t id);
    // Inside a transaction the caller holds (a batch of datasets committed together): one
    // savepoint, rolled back on failure so that the batch goes on with the next dataset.
    static ResultWriter::Counts calculateInTransaction(SqlDatabase &user, MasterData &master, std::int64_t id);
};

} // namespace zuva
