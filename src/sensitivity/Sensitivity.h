#pragma once

#include "DatasetInput.h"
#include "LedgerTotals.h"
#include "SensitivityInputs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zuva {

class MasterData;

// The step by which every input is varied down and up, in percent of its value: 10 unless the
// user chose another, more than 0 and at most 100 (a larger step would make amounts negative).
inline constexpr double StandardSchritt = 10.0;
bool istGueltigerSchritt(double prozent);

// The figure the sensitivity looks at.
enum class SensitivityFigure { Barwert, Saldo };

// One input varied down and up, with the ledgers of both runs.
struct SensitivityEntry
{
    SensitivityInput input;
    // The input's value (an empty one counts 0, as in the calculation).
    double wert = 0.0;
    // An input of 0 (or empty, or not a number) has nothing to vary: it was not calculated.
    bool ohneSpanne = false;
    // The varied values as the input holds them: rounded to its decimal places, a share kept within
    // its range — and then the flags say that the step was cut there.
    double niedrig = 0.0;
    double hoch = 0.0;
    bool niedrigBegrenzt = false;
    bool hochBegrenzt = false;
    // The ledgers of the two runs; none when the run failed (then `fehler` says why).
    std::optional<LedgerTotals> ergebnisNiedrig;
    std::optional<LedgerTotals> ergebnisHoch;
    std::string fehler;
};

// Every varied input of a dataset, in the order of the form, with the run of the values as given.
// Kept as ledgers, so that another figure, cost bearer or rate needs no further calculation.
struct SensitivityRuns
{
    double schritt = StandardSchritt;
    LedgerTotals basis;
    std::vector<SensitivityEntry> eingaben;
};

// Varies every input of sensitivityInputs() by `schrittProzent` down and up, one at a time, and
// calculates the dataset for each: the value goes into the row as typing it would, with what
// follows from it in the form (areas from the gross area and the shares, subsidies from rate and
// share). The input is not changed. `master` is read on the calling thread only, before the runs
// share themselves out over the processor's cores. The run of the values as given must succeed
// (its failure is thrown as ZuvaError); a varied run that fails is kept with its message. Throws
// ZuvaError for a step out of range.
SensitivityRuns sensitivityRuns(const DatasetInput &dataset, MasterData &master, double schrittProzent);

// One line of the result for a figure.
struct SensitivityRow
{
    std::size_t eingabe = 0; // index into SensitivityRuns::eingaben
    std::optional<double> ergebnisNiedrig;
    std::optional<double> ergebnisHoch;
    // |ergebnisHoch − ergebnisNiedrig|; none without both figures.
    std::optional<double> spanne;
};

struct SensitivityFigures
{
    double basis = 0.0;
    // Inputs with a span, the largest first (equal spans in the order of the form); then the
    // inputs whose run failed; then the inputs of 0, which have no span.
    std::vector<SensitivityRow> zeilen;
};

// The figure of a ledger for a cost-bearer choice and a rate; a ledger without rows counts 0.
double sensitivityFigure(const LedgerTotals &ledger, SensitivityFigure figure, std::string_view kostentraegerwahl,
                         double zinssatz);

SensitivityFigures sensitivityFigures(const SensitivityRuns &runs, SensitivityFigure figure,
                                      std::string_view kostentraegerwahl, double zinssatz);

} // namespace zuva
