#pragma once

#include "LedgerTotals.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace zuva {

// The discount rate in percent per year: 3 unless the user chose another, from 0 to 100.
inline constexpr double StandardZinssatz = 3.0;
inline constexpr double KleinsterZinssatz = 0.0;
inline constexpr double GroessterZinssatz = 100.0;

bool istGueltigerZinssatz(double prozent);

// One year of the figures: the sums of the year and the balance accumulated up to it.
struct YearFigures
{
    std::int64_t jahr = 0;
    double einnahmen = 0.0;
    double ausgaben = 0.0;
    double saldo = 0.0;     // einnahmen − ausgaben
    double kumuliert = 0.0; // the balances of every year up to this one
};

// What a planner and the treasurer decide on, for one dataset or several taken as one area.
struct DecisionFigures
{
    double einnahmen = 0.0; // over all years
    double ausgaben = 0.0;
    double saldo = 0.0;
    // Σ saldo(Y) × (1 + r/100)^−(Y − 1): year 1 is not discounted.
    double barwert = 0.0;
    // The first year from which the cumulative balance stays ≥ 0 up to the last year; none when the
    // last cumulative balance is negative.
    std::optional<std::int64_t> ausgleichsjahr;
    // The lowest cumulative balance (0 when it never goes below 0) and the first year it is reached.
    double tiefsterSaldo = 0.0;
    std::optional<std::int64_t> tiefsterSaldoJahr;
    // In the last forecast year, all types and ages.
    double wohneinheiten = 0.0;
    double bewohner = 0.0;
    // None when there are no housing units or residents.
    std::optional<double> saldoJeWohneinheit;
    std::optional<double> barwertJeWohneinheit;
    std::optional<double> saldoJeBewohner;
    std::optional<double> barwertJeBewohner;
    std::vector<YearFigures> jahre;
};

// The figures of a year series at a discount rate of `zinssatz` percent.
DecisionFigures berechneKennzahlen(const YearSeries &series, double zinssatz, double wohneinheiten, double bewohner);

// The figures of one dataset for a cost-bearer choice; none when it has not been calculated.
std::optional<DecisionFigures> kennzahlen(const LedgerTotals &dataset, std::string_view kostentraegerwahl,
                                          double zinssatz);

// Several series added year by year (a year missing in one series counts 0 there).
YearSeries addiereReihen(const std::vector<YearSeries> &series);

// The figures of several datasets taken as one area: their series added year by year, their housing
// units and residents added, then every figure computed from the sum, so that the break-even year
// is a real year of the combined balance. Datasets not calculated are left out; none when no dataset
// is calculated.
std::optional<DecisionFigures> kennzahlenDerSumme(const std::vector<const LedgerTotals *> &datasets,
                                                  std::string_view kostentraegerwahl, double zinssatz);

} // namespace zuva
