#pragma once

#include "DatasetInput.h"
#include "MasterData.h"
#include "RunResult.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zuva {

// What every engine item reads and writes during one calculation run: the dataset with its child
// rows, the reference data, and the results built up so far (the ledger with its own-funds
// counter-rows, residents and housing units).
class Berechnungskontext
{
public:
    Berechnungskontext(const DatasetInput &dataset, MasterData &master);

    std::int64_t id() const { return m_dataset.id; }
    const DatasetInput &dataset() const { return m_dataset; }
    MasterData &master() { return m_master; }
    RunResult &result() { return m_result; }
    const RunResult &result() const { return m_result; }

    // A column of the dataset's row; a column the table lacks stops the run.
    const FieldValue &DatensatzFeld(const std::string &column) const;
    double feldDouble(const std::string &column) const;
    std::int64_t feldInt(const std::string &column) const;

    // Percentage of the type's units completed in the forecast year, as read from the first
    // settlement row of that year; nullptr when the dataset has no row for the year.
    const FieldValue *besiedelungsWert(int jahr, int typIndex) const;

private:
    const DatasetInput &m_dataset;
    MasterData &m_master;
    RunResult m_result;
    std::array<int, AnzahlJahre + 1> m_besiedelungZeile{}; // row index per year, -1 if none
};

} // namespace zuva
