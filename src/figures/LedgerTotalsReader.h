#pragma once

#include "LedgerTotals.h"
#include "SqliteStatement.h"

#include <cstdint>

namespace zuva {

class SqlDatabase;

// Reads what the decision figures need of calculated datasets: the ledger rows summed by year and
// cost bearer, and the housing units and residents of the last forecast year. Only reads; the
// statements are prepared once, so reading a thousand datasets costs little more than their rows.
class LedgerTotalsReader
{
public:
    explicit LedgerTotalsReader(SqlDatabase &user);

    bool exists(std::int64_t id);
    // The totals of one dataset; empty when it has no ledger rows (not calculated).
    LedgerTotals read(std::int64_t id);

private:
    SqliteStatement m_exists;
    SqliteStatement m_ledger;
    SqliteStatement m_einheiten;
    SqliteStatement m_bewohner;
};

} // namespace zuva
