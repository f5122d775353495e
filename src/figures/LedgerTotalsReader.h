#pragma once

#include "LedgerTotals.h"
#include "SqliteStatement.h"

#include <cstdint>
#include <vector>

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
    // The totals of several datasets, in the order of `ids`; the same sums as read() for each.
    // Many datasets are read in one pass over each table, which costs far less than looking up
    // each dataset's rows through the index.
    std::vector<LedgerTotals> read(const std::vector<std::int64_t> &ids);

private:
    // Sums the rows of the last year among (year, value) rows in the order they come.
    class LastYearSum;

    SqlDatabase &m_user;
    SqliteStatement m_exists;
    SqliteStatement m_ledger;
    SqliteStatement m_einheiten;
    SqliteStatement m_bewohner;
};

} // namespace zuva
