/*
 * Tests the decision figures that kennzahlen and kennzahlenDerSumme derive from LedgerTotals for
 * one cost-bearer choice and an interest rate. The figures are the totals, the present value, the
 * payback year, the lowest cumulative balance and the per-unit and per-resident values. Rows go
 * through totalsOf, which calls add for each row and then setBestand, before any figures are asked
 * for. Small hand-traced ledgers pin the rules. Seeded random ledgers are then checked against
 * independent, which recomputes every figure from its definition in long double arithmetic.
 */
#include "DecisionFigures.h"
#include "Kostentraegerwahl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace zuva;

namespace {

struct Row
{
    std::int64_t jahr;
    std::string kostentraeger;
    double einnahme;
    double ausgabe;
};

// The defaults of 0 housing units and 0 residents leave every per-unit and per-resident figure
// empty.
LedgerTotals totalsOf(const std::vector<Row> &rows, double wohneinheiten = 0.0, double bewohner = 0.0)
{
    LedgerTotals totals;
    for (const Row &row : rows)
        totals.add(row.jahr, row.kostentraeger, row.einnahme, row.ausgabe);
    totals.setBestand(wohneinheiten, bewohner);
    return totals;
}

// One row per year for "Gemeinde" with the given balance (as revenue or expenditure).
std::vector<Row> balances(std::int64_t firstYear, const std::vector<double> &saldo)
{
    std::vector<Row> rows;
    // A balance of 0 still adds a row with both amounts 0, so its year stays in the series. For
    // example, −100 becomes einnahme 0 and ausgabe 100.
    for (std::size_t i = 0; i < saldo.size(); ++i) {
        const double amount = saldo[i];
        rows.push_back({firstYear + static_cast<std::int64_t>(i), "Gemeinde", amount > 0 ? amount : 0.0,
                        amount < 0 ? -amount : 0.0});
    }
    return rows;
}

using Year = std::optional<std::int64_t>;

// A nullopt expectedAusgleich means the balance never pays back for good. A nullopt
// expectedTiefsterJahr means the cumulative balance never falls below 0.
struct HandCase
{
    const char *name;
    std::int64_t firstYear;
    std::vector<double> saldo;
    double rate;
    double expectedBarwert;
    Year expectedAusgleich;
    double expectedTiefster;
    Year expectedTiefsterJahr;
};

} // namespace

TEST(DecisionFigures, HandCases)
{
    // For "years before the first", the cumulative balances are −100, −200 and 300 in years −1, 0
    // and 1. The low point is −200 in year 0 and payback comes in year 1. At 100 %, year 24 is
    // divided by 2²³ because the exponent is the year minus 1.
    const std::vector<HandCase> cases = {
        // cumulative −100, 50, −50, −20, 80: crosses zero three times, pays back for good in year 5
        {"crosses zero several times", 1, {-100, 150, -100, 30, 100}, 0.0, 80.0, 5, -100.0, 1},
        // cumulative −100, −50, −100: the deepest point is reached twice, the first year counts
        {"never pays back", 1, {-100, 50, -50}, 0.0, -100.0, std::nullopt, -100.0, 1},
        // cumulative −10, 0: a balance of exactly 0 counts as paid back
        {"ends at exactly zero", 1, {-10, 10}, 0.0, 0.0, 2, -10.0, 1},
        {"never below zero", 1, {0, 5, 7}, 0.0, 12.0, 1, 0.0, std::nullopt},
        // year 1 undiscounted, year 2 by 1.1, year 3 by 1.21
        {"discounted at 10 %", 1, {100, 110, 121}, 10.0, 300.0, 1, 0.0, std::nullopt},
        // years before 1 are compounded: year 0 counts 1.1 times, year −1 1.21 times
        {"years before the first", -1, {-100, -100, 500}, 10.0, -121.0 - 110.0 + 500.0, 1, -200.0, 0},
        {"years after the twentieth", 24, {-50, 60}, 100.0, -50.0 / std::pow(2.0, 23) + 60.0 / std::pow(2.0, 24), 25,
         -50.0, 24},
    };
    for (const HandCase &c : cases) {
        SCOPED_TRACE(c.name);
        const auto figures = kennzahlen(totalsOf(balances(c.firstYear, c.saldo)), "Gemeinde", c.rate);
        ASSERT_TRUE(figures.has_value());
        EXPECT_NEAR(figures->barwert, c.expectedBarwert, 1e-9);
        EXPECT_EQ(figures->ausgleichsjahr, c.expectedAusgleich);
        EXPECT_DOUBLE_EQ(figures->tiefsterSaldo, c.expectedTiefster);
        EXPECT_EQ(figures->tiefsterSaldoJahr, c.expectedTiefsterJahr);
        // The series has one entry per ledger year, because balances writes a row for every year.
        ASSERT_EQ(figures->jahre.size(), c.saldo.size());
        EXPECT_EQ(figures->jahre.front().jahr, c.firstYear);
    }
}

TEST(DecisionFigures, CostBearerChoiceAndYearsOfTheWholeLedger)
{
    // The row without a cost bearer still adds year 4 to the series. It also counts in the
    // unrestricted totals: ausgaben 400 + 300 + 7 = 707.
    const LedgerTotals totals = totalsOf({{1, "Land", 0, 400},
                                          {2, "Gemeinde", 0, 300},
                                          {3, "Gemeinde", 500, 0},
                                          {3, "Land", 1000, 0},
                                          {4, "", 0, 7}}, // a row without a cost bearer
                                         120, 300);
    // A cost bearer with no rows in a year has 0 there; the years are those of the whole ledger.
    const auto gemeinde = kennzahlen(totals, "Gemeinde", 3.0);
    // For Gemeinde, the yearly balances 0, −300, 500, 0 give cumulative values 0, −300, 200, 200.
    // The low point is in year 2 and payback in year 3.
    ASSERT_TRUE(gemeinde);
    ASSERT_EQ(gemeinde->jahre.size(), 4u);
    EXPECT_EQ(gemeinde->jahre[0].saldo, 0.0);
    EXPECT_EQ(gemeinde->saldo, 200.0);
    EXPECT_EQ(gemeinde->ausgleichsjahr, 3);
    EXPECT_EQ(gemeinde->tiefsterSaldoJahr, 2);

    const auto sonstige = kennzahlen(totals, "sonstige", 3.0);
    ASSERT_TRUE(sonstige) << "a calculated dataset without rows of a cost bearer still has figures";
    EXPECT_EQ(sonstige->saldo, 0.0);
    // All-zero balances count as paid back from the first year, and 0 is never below 0, so there
    // is no low-point year.
    EXPECT_EQ(sonstige->ausgleichsjahr, 1);
    EXPECT_FALSE(sonstige->tiefsterSaldoJahr);

    const auto alle = kennzahlen(totals, KeineEinschraenkung, 0.0);
    ASSERT_TRUE(alle);
    EXPECT_EQ(alle->einnahmen, 1500.0);
    EXPECT_EQ(alle->ausgaben, 707.0);
    EXPECT_EQ(alle->saldo, 793.0);
    // At rate 0 the present value equals the balance, so barwertJeBewohner is 793 / 300.
    EXPECT_EQ(*alle->saldoJeWohneinheit, 793.0 / 120);
    EXPECT_EQ(*alle->barwertJeBewohner, 793.0 / 300);
}

TEST(DecisionFigures, NotCalculatedAndNoHousingUnits)
{
    // An empty ledger, an empty list and a list holding only an empty ledger all give no figures.
    EXPECT_FALSE(kennzahlen(LedgerTotals{}, "Gemeinde", 3.0)) << "no ledger rows is not the same as zeros";
    EXPECT_FALSE(kennzahlenDerSumme({}, "Gemeinde", 3.0));
    const LedgerTotals empty;
    EXPECT_FALSE(kennzahlenDerSumme({&empty}, "Gemeinde", 3.0));

    // With no housing units or residents set, the per-unit and per-resident figures are absent
    // rather than divided by zero.
    const auto figures = kennzahlen(totalsOf({{1, "Gemeinde", 10, 0}}), "Gemeinde", 3.0);
    ASSERT_TRUE(figures);
    EXPECT_FALSE(figures->saldoJeWohneinheit);
    EXPECT_FALSE(figures->barwertJeWohneinheit);
    EXPECT_FALSE(figures->saldoJeBewohner);
    EXPECT_FALSE(figures->barwertJeBewohner);
}

TEST(DecisionFigures, RateRange)
{
    // Both bounds, 0 and 100, are valid; NaN and infinity are rejected.
    for (double rate : {0.0, 3.0, 100.0})
        EXPECT_TRUE(istGueltigerZinssatz(rate)) << rate;
    for (double rate : {-0.01, 100.01, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(istGueltigerZinssatz(rate)) << rate;
}

TEST(DecisionFigures, CentsStayExactOverManyLargeRows)
{
    // 0.1 € added a million times to an amount of 10⁸ €: plain summation loses cents here.
    LedgerTotals totals;
    totals.add(1, "Gemeinde", 1e8, 0.0);
    // i % 20 spreads 50,000 additions of 0.1 over each of years 1 to 20. Both the yearly sums and
    // the running cumulative balance therefore meet the precision problem. The expected saldo is
    // 10⁸ + 100,000 − 10⁸ = 100,000.
    for (int i = 0; i < 1'000'000; ++i)
        totals.add(1 + i % 20, "Gemeinde", 0.1, 0.0);
    totals.add(20, "Gemeinde", 0.0, 1e8);
    const auto figures = kennzahlen(totals, "Gemeinde", 0.0);
    ASSERT_TRUE(figures);
    EXPECT_NEAR(figures->saldo, 100000.0, 1e-6);
    // The last year's cumulative balance must equal the total balance.
    EXPECT_NEAR(figures->jahre.back().kumuliert, 100000.0, 1e-6);
}

namespace {

// The figures computed straight from their definitions, from the rows, without the library's
// series or summation.
struct Independent
{
    double einnahmen = 0, ausgaben = 0, barwert = 0, tiefster = 0;
    Year ausgleich, tiefsterJahr;
    // The running balance after each ledger year, keyed and ordered by year.
    std::map<std::int64_t, long double> kumuliert;
};

Independent independent(const std::vector<Row> &rows, const std::string &wahl, double rate)
{
    std::map<std::int64_t, long double> saldo;
    long double einnahmen = 0, ausgaben = 0;
    for (const Row &row : rows) {
        // Creating the entry before filtering keeps the years of other cost bearers in the series
        // with a balance of 0.
        saldo[row.jahr] += 0; // every year of the ledger counts
        // Only the literal "keine Einschränkung" disables the filter; any other choice keeps just
        // the matching rows.
        if (wahl != "keine Einschränkung" && row.kostentraeger != wahl)
            continue;
        saldo[row.jahr] += static_cast<long double>(row.einnahme) - row.ausgabe;
        einnahmen += row.einnahme;
        ausgaben += row.ausgabe;
    }
    Independent result;
    result.einnahmen = static_cast<double>(einnahmen);
    result.ausgaben = static_cast<double>(ausgaben);
    long double running = 0, barwert = 0, lowest = 0;
    for (const auto &[jahr, value] : saldo) {
        running += value;
        result.kumuliert[jahr] = running;
        // The discount factor is (1 + rate/100)^−(year − 1). Year 1 counts fully, year 0 is
        // multiplied by 1 + r, and year 3 is divided by (1 + r)².
        barwert += value * std::pow(1.0L + rate / 100.0L, -static_cast<long double>(jahr - 1));
        // lowest starts at 0, so tiefsterJahr stays empty unless the balance goes below 0. The
        // 0.001 margin keeps the first year when a later year repeats the same low within
        // rounding.
        if (running < lowest - 0.001L) { // the same low point reached again to the cent counts as reached
            lowest = running;
            result.tiefsterJahr = jahr;
        }
    }
    result.barwert = static_cast<double>(barwert);
    result.tiefster = static_cast<double>(lowest);
    // The payback year is the first year from which every later cumulative balance is at least 0.
    // If the last year is negative, ausgleich stays empty.
    for (const auto &[jahr, value] : result.kumuliert) {
        bool staysPaid = true;
        for (auto later = result.kumuliert.find(jahr); later != result.kumuliert.end(); ++later)
            staysPaid = staysPaid && later->second >= 0;
        if (staysPaid) {
            result.ausgleich = jahr;
            break;
        }
    }
    return result;
}

// Builds 1 to 400 rows in years −3 to 30, so both compounded years and discounted years occur. The
// empty cost bearer is among the choices, and each row is revenue with probability 0.45.
std::vector<Row> randomLedger(std::mt19937_64 &random)
{
    static const std::vector<std::string> bearers = {"Gemeinde", "Gebührenpflichtige", "Land", "sonstige", ""};
    std::uniform_int_distribution<int> rowCount(1, 400);
    std::uniform_int_distribution<std::int64_t> year(-3, 30);
    std::uniform_int_distribution<std::size_t> bearer(0, bearers.size() - 1);
    // Whole cents, as the ledger holds them for most items, up to 5 million euros.
    std::uniform_int_distribution<std::int64_t> cents(0, 500'000'000);
    std::bernoulli_distribution revenue(0.45);
    std::vector<Row> rows;
    const int count = rowCount(random);
    for (int i = 0; i < count; ++i) {
        // Integer cents divided by 100 give whole-cent amounts of up to 5,000,000.00.
        const double amount = static_cast<double>(cents(random)) / 100.0;
        const bool isRevenue = revenue(random);
        rows.push_back({year(random), bearers[bearer(random)], isRevenue ? amount : 0.0, isRevenue ? 0.0 : amount});
    }
    return rows;
}

// The tolerance is half a cent. The year lists must have the same size, and at() throws if the
// library reports a year the definition lacks.
void expectAgrees(const DecisionFigures &figures, const Independent &expected)
{
    constexpr double Cent = 0.005;
    EXPECT_NEAR(figures.einnahmen, expected.einnahmen, Cent);
    EXPECT_NEAR(figures.ausgaben, expected.ausgaben, Cent);
    EXPECT_NEAR(figures.saldo, expected.einnahmen - expected.ausgaben, Cent);
    EXPECT_NEAR(figures.barwert, expected.barwert, Cent);
    EXPECT_EQ(figures.ausgleichsjahr, expected.ausgleich);
    EXPECT_NEAR(figures.tiefsterSaldo, expected.tiefster, Cent);
    EXPECT_EQ(figures.tiefsterSaldoJahr, expected.tiefsterJahr);
    ASSERT_EQ(figures.jahre.size(), expected.kumuliert.size());
    for (const YearFigures &year : figures.jahre)
        EXPECT_NEAR(year.kumuliert, static_cast<double>(expected.kumuliert.at(year.jahr)), Cent) << year.jahr;
}

} // namespace

TEST(DecisionFigures, AgreeWithTheDefinitionsOnRandomLedgers)
{
    // The fixed seed makes a failing round reproducible from the round number in the trace.
    std::mt19937_64 random(20261213);
    std::uniform_real_distribution<double> rate(0.0, 12.0);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const std::vector<Row> rows = randomLedger(random);
        // Cycles through every cost-bearer choice in Kostentraegerwahlen as the rounds advance.
        const std::string wahl(Kostentraegerwahlen[static_cast<std::size_t>(round) % Kostentraegerwahlen.size()]);
        // Every seventh round uses rate 0, so undiscounted sums are also covered.
        const double r = round % 7 == 0 ? 0.0 : rate(random);
        const auto figures = kennzahlen(totalsOf(rows), wahl, r);
        ASSERT_TRUE(figures);
        expectAgrees(*figures, independent(rows, wahl, r));
    }
}

TEST(DecisionFigures, SumOfSeveralDatasetsIsTheFiguresOfTheAddedSeries)
{
    std::mt19937_64 random(7);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        std::vector<std::vector<Row>> ledgers = {randomLedger(random), randomLedger(random), randomLedger(random)};
        std::vector<LedgerTotals> totals;
        std::vector<Row> allRows;
        for (std::size_t i = 0; i < ledgers.size(); ++i) {
            totals.push_back(totalsOf(ledgers[i], 10.0 * static_cast<double>(i + 1), 25.0));
            allRows.insert(allRows.end(), ledgers[i].begin(), ledgers[i].end());
        }
        const LedgerTotals notCalculated;
        // The empty ledger between the others contributes nothing: the sum matches the definition
        // over the three real ledgers. Housing units add up to 10 + 20 + 30 = 60 and residents to
        // 3 × 25 = 75.
        const auto sum = kennzahlenDerSumme({&totals[0], &notCalculated, &totals[1], &totals[2]}, "Gemeinde", 3.0);
        ASSERT_TRUE(sum);
        expectAgrees(*sum, independent(allRows, "Gemeinde", 3.0));
        EXPECT_DOUBLE_EQ(sum->wohneinheiten, 60.0);
        EXPECT_DOUBLE_EQ(sum->bewohner, 75.0);
        // The same as the figures of the series added by hand.
        const auto added = berechneKennzahlen(
            addiereReihen({totals[0].series("Gemeinde"), totals[1].series("Gemeinde"), totals[2].series("Gemeinde")}),
            3.0, 60.0, 75.0);
        // Exact equality is expected here, since both paths should add the same series in the same
        // way.
        EXPECT_EQ(sum->barwert, added.barwert);
        EXPECT_EQ(sum->ausgleichsjahr, added.ausgleichsjahr);
    }
}
