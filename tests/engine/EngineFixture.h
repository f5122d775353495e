#pragma once

#include "Berechnungskontext.h"
#include "DatasetInput.h"
#include "FakeMasterData.h"
#include "RunResult.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zuva::test {

constexpr double Toleranz = 1e-9;

// A dataset whose every ZUVA column exists and reads 0, with reference data where every result type
// goes to the municipality in full, unless a test says otherwise.
class EngineFixture : public ::testing::Test
{
protected:
    EngineFixture();

    void set(const std::string &column, double value);
    void addBebauung(const std::string &typ, const std::string &klasse, long long anteil);
    // Completion in percent of one type in one year; creates the 20 settlement rows on first use.
    void setBesiedelung(int jahr, const std::string &typ, double prozent);

    Berechnungskontext &ctx(); // a fresh context on the current inputs
    RunResult run();           // the whole calculation run

    // Ledger rows (counter-rows included unless excluded) matching a label, optionally a year.
    std::vector<LedgerRow> rows(const std::vector<LedgerRow> &ledger, const std::string &bezeichnung,
                                int jahr = -1000) const;
    // Sum of a label's amounts over all bearers and years (revenue minus expenditure unless booked rows).
    double betrag(const std::vector<LedgerRow> &ledger, const std::string &bezeichnung, int jahr = -1000) const;

    DatasetInput m_input;
    FakeMasterData m_master;
    std::unique_ptr<Berechnungskontext> m_ctx;
};

} // namespace zuva::test
