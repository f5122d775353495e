#pragma once

#include "TextPool.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace zuva {

// One row of the result ledger Auswertung. Exactly one of einnahme and ausgabe is set on booked rows.
// The texts are those of the run's TextPool (RunResult::texts).
struct LedgerRow
{
    std::int64_t jahr = 0;
    std::string_view typ;
    std::string_view bezeichnung;
    std::string_view kostentraeger;
    double einnahme = 0.0;
    double ausgabe = 0.0;
    bool eigenmittel = false; // own-funds counter-row: seen by the interest item, never stored
};

struct MunicipalResidentRow // gBvB
{
    long long alter = 0;
    int jahr = 0;
    double bewohner = 0.0;
};

// Residents of the building area by age 0 … 95 and forecast year 1 … 20 (bBvB).
struct AreaResidents
{
    static constexpr int Ages = 96;
    std::array<std::array<double, 20>, Ages> bewohner{}; // [age][year-1]
};

// Housing units of the building area per forecast year and building type (bWvB).
struct AreaUnits
{
    std::array<std::array<double, 5>, 20> einheiten{}; // [year-1][type index]
};

// What a calculation run produces for one dataset; the store writes it in one transaction.
struct RunResult
{
    std::int64_t zuva = 0;
    long long pg = 0;
    int bezugsjahr = 2012;
    // The texts the ledger rows refer to; shared by copies of the result, so their rows stay valid.
    std::shared_ptr<TextPool> texts = std::make_shared<TextPool>();
    std::vector<LedgerRow> ledger; // includes the own-funds counter-rows, flagged
    std::vector<MunicipalResidentRow> gemeinde;
    AreaResidents bewohner;
    AreaUnits wohneinheiten;
};

} // namespace zuva
