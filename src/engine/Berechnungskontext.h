#pragma once

#include "DatasetInput.h"
#include "MasterData.h"
#include "RunResult.h"

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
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
    const FieldValue &DatensatzFeld(std::string_view column) const;
    // The same lookup on any dataset: nullptr for a column the row lacks.
    static const FieldValue *feld(const DatasetInput &dataset, std::string_view column);
    // The column read as a finite number, a whole number or a forecast year (-999 … 999); a value
    // that is none stops the run with a message naming the dataset, the column and the value.
    double feldDouble(std::string_view column) const;
    std::int64_t feldInt(std::string_view column) const;
    std::int64_t feldJahr(std::string_view column) const;

    // Where a value of one of the dataset's tables comes from, for messages.
    FieldSource quelle(std::string_view table, std::string_view column) const { return {table, column, m_dataset.id}; }

    // Percentage of the type's units completed in the forecast year, as read from the first
    // settlement row of that year; nullptr when the dataset has no row for the year.
    const FieldValue *besiedelungsWert(int jahr, int typIndex) const;

    // A text of the ledger as the run keeps it (its TextPool).
    std::string_view text(std::string_view value) { return m_result.texts->intern(value); }

    // A result type of Auswertung_Typen as the bookings of the run use it: its cost bearers as
    // texts of the run and their shares in percent, in column order.
    struct Ergebnistyp
    {
        std::string_view typ; // a text of the run
        std::vector<std::pair<std::string_view, std::optional<double>>> anteile;
    };
    // The result type for a type text of the run, looked up in the reference data once per run;
    // nullptr for a type Auswertung_Typen lacks.
    const Ergebnistyp *ergebnistyp(std::string_view typ);

private:
    const DatasetInput &m_dataset;
    MasterData &m_master;
    RunResult m_result;
    std::array<int, AnzahlJahre + 1> m_besiedelungZeile{}; // row index per year, -1 if none
    // Result types asked for so far, known or not (a run books a handful of them).
    std::deque<std::pair<std::string_view, std::optional<Ergebnistyp>>> m_ergebnistypen;
};

} // namespace zuva
