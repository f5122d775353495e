#pragma once

#include "ExactSum.h"
#include "RunResult.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

// Revenues and expenditures of one forecast year, each summed exactly.
struct YearAmounts
{
    std::int64_t jahr = 0;
    double einnahmen = 0.0;
    double ausgaben = 0.0;
};

// Years in ascending order, each once.
using YearSeries = std::vector<YearAmounts>;

// The result ledger of one dataset summed by year and cost bearer, with its housing units and
// residents in the last forecast year. Summing once and choosing the cost bearer afterwards lets a
// window change the choice without reading the ledger again.
class LedgerTotals
{
public:
    // One ledger row; its year counts even when its amounts are 0 or its cost bearer is not chosen.
    void add(std::int64_t jahr, std::string_view kostentraeger, double einnahme, double ausgabe);
    // Housing units and residents of the area in the last year of the forecast (sums of all types
    // and ages).
    void setBestand(double wohneinheiten, double bewohner);

    // No ledger row at all: the dataset has not been calculated.
    bool empty() const { return m_years.empty(); }
    // Every year of the ledger with the sums of the rows that the cost-bearer choice admits; a year
    // without such rows has 0 and 0.
    YearSeries series(std::string_view kostentraegerwahl) const;
    double wohneinheiten() const { return m_wohneinheiten; }
    double bewohner() const { return m_bewohner; }

    // The ledger of a calculation run as it would be stored: the own-funds counter-rows that live
    // only during a run are left out.
    static LedgerTotals fromRun(const RunResult &run);

private:
    struct Sums
    {
        ExactSum einnahmen;
        ExactSum ausgaben;
    };
    using BearerSums = std::map<std::string, Sums, std::less<>>;

    std::map<std::int64_t, BearerSums> m_years;
    double m_wohneinheiten = 0.0;
    double m_bewohner = 0.0;
};

} // namespace zuva
