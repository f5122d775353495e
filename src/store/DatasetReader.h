#pragma once

#include "DatasetInput.h"
#include "SqliteStatement.h"

namespace zuva {

class SqlDatabase;

// Reads one dataset with its building mix, settlement and special expenditures for a run. The
// statements are prepared once, so that a run over many datasets reads each in a fraction of a
// millisecond. Values are refused as they are read if they are numbers but not finite ones
// ("nan", "inf", 1e999); the message names the table, the column, the dataset and the value.
class DatasetReader
{
public:
    explicit DatasetReader(SqlDatabase &user);

    // Throws ZuvaError if the dataset does not exist, a table cannot be read or a value is refused.
    DatasetInput read(std::int64_t id);
    // One dataset, with statements prepared for it alone.
    static DatasetInput load(SqlDatabase &user, std::int64_t id);

private:
    SqliteStatement m_zuva;
    SqliteStatement m_bebauung;
    SqliteStatement m_besiedelung;
    SqliteStatement m_sonderausgaben;
};

} // namespace zuva
