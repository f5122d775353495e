#pragma once

#include "DatasetInput.h"

namespace zuva {

class SqlDatabase;

// Reads one dataset with its building mix, settlement and special expenditures for a run.
class DatasetReader
{
public:
    // Throws ZuvaError if the dataset does not exist or a table cannot be read.
    static DatasetInput load(SqlDatabase &user, std::int64_t id);
};

} // namespace zuva
