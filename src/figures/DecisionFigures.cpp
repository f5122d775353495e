/*
 * Turns year series of revenues and expenditures into the decision figures: totals, a discounted
 * present value, the break-even year, the lowest cumulative balance and values per housing unit
 * and per resident. berechneKennzahlen does all the computing. kennzahlen feeds it the series of
 * one dataset for a cost-bearer choice. kennzahlenDerSumme first merges the series of several
 * datasets with addiereReihen and adds up their housing units and residents. Every sum is built
 * with ExactSum.
 */
#include "DecisionFigures.h"

#include <cmath>
#include <map>

namespace zuva {

bool istGueltigerZinssatz(double prozent)
{
    // Both bounds are inclusive, so 0 % and 100 % are accepted; NaN and infinities are refused.
    return std::isfinite(prozent) && prozent >= KleinsterZinssatz && prozent <= GroessterZinssatz;
}

DecisionFigures berechneKennzahlen(const YearSeries &series, double zinssatz, double wohneinheiten, double bewohner)
{
    DecisionFigures figures;
    figures.jahre.reserve(series.size());
    ExactSum einnahmen;
    ExactSum ausgaben;
    ExactSum kumuliert;
    ExactSum barwert;
    // At r = 3 the factor is 1.03, and year Y is divided by 1.03^(Y − 1). A balance of 100 in year
    // 3 therefore counts 100 / 1.0609 ≈ 94.26, while year 1 counts in full.
    const double faktor = 1.0 + zinssatz / 100.0;
    for (const YearAmounts &year : series) {
        const double saldo = year.einnahmen - year.ausgaben;
        einnahmen.add(year.einnahmen);
        ausgaben.add(year.ausgaben);
        kumuliert.add(saldo);
        barwert.add(saldo * std::pow(faktor, -static_cast<double>(year.jahr - 1)));
        // kumuliert is read after this year's balance was added, so each entry includes its own
        // year.
        figures.jahre.push_back({year.jahr, year.einnahmen, year.ausgaben, saldo, kumuliert.value()});
    }
    figures.einnahmen = einnahmen.value();
    figures.ausgaben = ausgaben.value();
    // Taken from the two exact totals, not by adding up the rounded yearly balances.
    figures.saldo = figures.einnahmen - figures.ausgaben;
    figures.barwert = barwert.value();

    // Break-even: the year after the last negative cumulative balance, or the first year when none
    // is negative.
    if (!figures.jahre.empty() && figures.jahre.back().kumuliert >= 0.0) {
        std::size_t first = 0;
        // Scans backwards for the last negative entry. Because the last entry is ≥ 0, i + 1 always
        // lies inside the vector. For example, −5, 3, −1, 4 has its last negative entry at index
        // 2, which gives the year at index 3; with no negative entry, first stays 0.
        for (std::size_t i = figures.jahre.size(); i-- > 0;) {
            if (figures.jahre[i].kumuliert < 0.0) {
                first = i + 1;
                break;
            }
        }
        figures.ausgleichsjahr = figures.jahre[first].jahr;
    }
    // Starting from 0, only balances below 0 replace the minimum, and the strict < keeps the first
    // year when the same minimum comes again.
    for (const YearFigures &year : figures.jahre) {
        if (year.kumuliert < figures.tiefsterSaldo) {
            figures.tiefsterSaldo = year.kumuliert;
            figures.tiefsterSaldoJahr = year.jahr;
        }
    }

    figures.wohneinheiten = wohneinheiten;
    figures.bewohner = bewohner;
    // A count of 0 or less leaves the per-unit optionals empty instead of dividing by it.
    if (wohneinheiten > 0.0) {
        figures.saldoJeWohneinheit = figures.saldo / wohneinheiten;
        figures.barwertJeWohneinheit = figures.barwert / wohneinheiten;
    }
    if (bewohner > 0.0) {
        figures.saldoJeBewohner = figures.saldo / bewohner;
        figures.barwertJeBewohner = figures.barwert / bewohner;
    }
    return figures;
}

std::optional<DecisionFigures> kennzahlen(const LedgerTotals &dataset, std::string_view kostentraegerwahl,
                                          double zinssatz)
{
    // A dataset without ledger rows has not been calculated and gives no figures.
    if (dataset.empty())
        return std::nullopt;
    return berechneKennzahlen(dataset.series(kostentraegerwahl), zinssatz, dataset.wohneinheiten(),
                              dataset.bewohner());
}

YearSeries addiereReihen(const std::vector<YearSeries> &series)
{
    struct Sums
    {
        ExactSum einnahmen;
        ExactSum ausgaben;
    };
    // The std::map keeps the years ascending and unique, as YearSeries requires. A year that a
    // series lacks simply gets nothing added from it.
    std::map<std::int64_t, Sums> years;
    for (const YearSeries &one : series) {
        for (const YearAmounts &year : one) {
            Sums &sums = years[year.jahr];
            sums.einnahmen.add(year.einnahmen);
            sums.ausgaben.add(year.ausgaben);
        }
    }
    YearSeries total;
    total.reserve(years.size());
    for (const auto &[jahr, sums] : years)
        total.push_back({jahr, sums.einnahmen.value(), sums.ausgaben.value()});
    return total;
}

std::optional<DecisionFigures> kennzahlenDerSumme(const std::vector<const LedgerTotals *> &datasets,
                                                  std::string_view kostentraegerwahl, double zinssatz)
{
    std::vector<YearSeries> series;
    ExactSum wohneinheiten;
    ExactSum bewohner;
    // Each pointer is dereferenced, so none may be null. An empty dataset adds neither a series
    // nor its housing units and residents.
    for (const LedgerTotals *dataset : datasets) {
        if (dataset->empty())
            continue;
        series.push_back(dataset->series(kostentraegerwahl));
        wohneinheiten.add(dataset->wohneinheiten());
        bewohner.add(dataset->bewohner());
    }
    if (series.empty())
        return std::nullopt;
    return berechneKennzahlen(addiereReihen(series), zinssatz, wohneinheiten.value(), bewohner.value());
}

} // namespace zuva
