#pragma once

#include "ComparedDataset.h"

#include <vector>

namespace zuva {

class SqlDatabase;

// Reads the datasets of a comparison in one read transaction, so that every column shows the
// same state of the database even while another program calculates. Reads only what the
// comparison shows: the description, the ledger and the housing units and residents.
class ComparisonReader
{
public:
    struct Result
    {
        // The datasets found, in the order asked for.
        std::vector<ComparedDataset> datasets;
        // IDs asked for that the database does not have (deleted meanwhile).
        std::vector<qint64> missing;
    };

    // Throws ZuvaError when the database cannot be read.
    static Result read(SqlDatabase &user, const std::vector<qint64> &ids);
};

} // namespace zuva
