#pragma once

#include "RunResult.h"

namespace zuva {

class SqlDatabase;

// Replaces a dataset's stored results by those of a run: reference year, ledger (without the
// own-funds counter-rows), residents, housing units and the municipality's population. Runs inside
// the caller's transaction.
class ResultWriter
{
public:
    struct Counts
    {
        int auswertung = 0;
        int bBvB = 0;
        int gBvB = 0;
        int bWvB = 0;
    };
    static Counts write(SqlDatabase &user, const RunResult &result);
};

} // namespace zuva
