#pragma once

#include "ResultWriter.h"

#include <cstdint>

namespace zuva {

class MasterData;
class SqlDatabase;

// The calculation run of one dataset as one transaction: it either replaces the dataset's results
// completely or, on any failure, leaves the previous ones untouched and throws ZuvaError.
class CalculationService
{
public:
    static ResultWriter::Counts calculate(SqlDatabase &user, MasterData &master, std::int64_t id);
};

} // namespace zuva
