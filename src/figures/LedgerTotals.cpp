/*
 * Sums ledger rows per year and cost bearer, then gives per-year series limited to a cost-bearer
 * choice; fromRun fills the same sums from a run result.
 */
#include "LedgerTotals.h"

#include "Kostentraegerwahl.h"

namespace zuva {

void LedgerTotals::add(std::int64_t jahr, std::string_view kostentraeger, double einnahme, double ausgabe)
{
    // operator[] creates the year even for zero amounts, so the year appears in series() whatever
    // the choice.
    BearerSums &bearers = m_years[jahr];
    // std::less<> lets a string_view search the map directly; a std::string is built only for a
    // new cost bearer.
    auto it = bearers.find(kostentraeger);
    if (it == bearers.end())
        it = bearers.emplace(std::string(kostentraeger), Sums{}).first;
    it->second.einnahmen.add(einnahme);
    it->second.ausgaben.add(ausgabe);
}

void LedgerTotals::setBestand(double wohneinheiten, double bewohner)
{
    m_wohneinheiten = wohneinheiten;
    m_bewohner = bewohner;
}

YearSeries LedgerTotals::series(std::string_view kostentraegerwahl) const
{
    YearSeries series;
    series.reserve(m_years.size());
    for (const auto &[jahr, bearers] : m_years) {
        ExactSum einnahmen;
        ExactSum ausgaben;
        for (const auto &[kostentraeger, sums] : bearers) {
            if (!laesstZu(kostentraegerwahl, kostentraeger))
                continue;
            einnahmen.add(sums.einnahmen.value());
            ausgaben.add(sums.ausgaben.value());
        }
        series.push_back({jahr, einnahmen.value(), ausgaben.value()});
    }
    return series;
}

LedgerTotals LedgerTotals::fromRun(const RunResult &run)
{
    LedgerTotals totals;
    for (const LedgerRow &row : run.ledger) {
        // Own-funds rows are skipped.
        if (!row.eigenmittel)
            totals.add(row.jahr, row.kostentraeger, row.einnahme, row.ausgabe);
    }
    // The store writes bWvB and bBvB for the forecast years 1 … 20; the last one is year 20.
    ExactSum einheiten;
    // back() expects at least one row of housing units and a non-empty series per resident entry.
    // Every value of the last housing-unit row is added, and for residents the last value of each
    // series.
    for (double value : run.wohneinheiten.einheiten.back())
        einheiten.add(value);
    ExactSum bewohner;
    for (const auto &years : run.bewohner.bewohner)
        bewohner.add(years.back());
    totals.setBestand(einheiten.value(), bewohner.value());
    return totals;
}

} // namespace zuva
