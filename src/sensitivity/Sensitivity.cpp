#include "Sensitivity.h"

#include "Berechnungslauf.h"
#include "DatasetInputRow.h"
#include "DecisionFigures.h"
#include "DerivedFields.h"
#include "ExactDecimal.h"
#include "PrefetchedMasterData.h"
#include "ZuvaError.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <thread>

namespace zuva {

namespace {

// More workers than this gain nothing on a desktop: the runs of one dataset take a few dozen ms.
constexpr std::size_t MaxWorkers = 4;

const QString GreenShare = QStringLiteral("bgAntGrünflächen");
const QString TrafficShare = QStringLiteral("bgAntVerkehrsflächen");

// The largest value of a share: 100 %, and for the green and the traffic share what the other one
// leaves of the gross area, so that the net building land never becomes negative. Cut to the
// input's decimal places toward 0, so that the bound is a value the input can hold.
double upperBound(const SensitivityInput &input, const DatasetInputRow &row)
{
    double bound = 100.0;
    const QString other = input.column == GreenShare ? TrafficShare : input.column == TrafficShare ? GreenShare : QString();
    if (!other.isEmpty()) {
        const std::optional<ExactDecimal> taken = ExactDecimal::fromVariantOrZero(row.value(other));
        if (taken)
            bound = std::clamp(100.0 - taken->toDouble(), 0.0, 100.0);
    }
    const std::optional<ExactDecimal> exact = ExactDecimal::fromDouble(bound);
    return exact ? exact->truncated(input.decimals).toDouble() : bound;
}

// The value as the input writes it into the row: a whole number without decimal places, a double
// otherwise.
QVariant asTyped(double value, int decimals)
{
    if (decimals == 0)
        return QVariant(qlonglong(std::llround(value)));
    return QVariant(value);
}

// value × factor, rounded to the input's decimal places: the nearest value the input can hold.
double varied(const ExactDecimal &value, double factor, int decimals)
{
    const std::optional<ExactDecimal> exactFactor = ExactDecimal::fromDouble(factor);
    return (value * exactFactor.value_or(ExactDecimal())).rounded(decimals).toDouble();
}

LedgerTotals calculate(const DatasetInput &dataset, MasterData &master)
{
    return LedgerTotals::fromRun(Berechnungslauf(dataset, master));
}

} // namespace

bool istGueltigerSchritt(double prozent)
{
    return std::isfinite(prozent) && prozent > 0.0 && prozent <= 100.0;
}

namespace {

// Varies the inputs first, first + stride, first + 2 × stride, … of sensitivityInputs() and
// writes their entries into `entries` (sized for every input). Each worker has a copy of the
// input of its own; each varied value and what followed from it is undone before the next.
void varyInputs(const DatasetInput &dataset, MasterData &master, const LedgerTotals &basis, double schrittProzent,
                std::size_t first, std::size_t stride, std::vector<SensitivityEntry> &entries)
{
    DatasetInput work = dataset;
    DatasetInputRow row(work);
    DerivedFields derived(row);
    // Factors as the shortest decimals of the step (0.9 and 1.1 for 10 %).
    const double down = (100.0 - schrittProzent) / 100.0;
    const double up = (100.0 + schrittProzent) / 100.0;

    const std::vector<SensitivityInput> &inputs = sensitivityInputs();
    for (std::size_t i = first; i < inputs.size(); i += stride) {
        const SensitivityInput &input = inputs[i];
        SensitivityEntry &entry = entries[i];
        entry.input = input;
        const std::optional<ExactDecimal> value = ExactDecimal::fromVariantOrZero(row.value(input.column));
        if (!value || value->isZero()) {
            entry.ohneSpanne = true;
            continue;
        }
        entry.wert = value->toDouble();
        // For a negative value the larger factor gives the smaller number: the low value is
        // always the smaller one.
        entry.niedrig = varied(*value, value->isNegative() ? up : down, input.decimals);
        entry.hoch = varied(*value, value->isNegative() ? down : up, input.decimals);
        if (input.share) {
            const double bound = upperBound(input, row);
            if (entry.niedrig < 0.0) {
                entry.niedrig = 0.0;
                entry.niedrigBegrenzt = true;
            }
            if (entry.hoch > bound) {
                entry.hoch = bound;
                entry.hochBegrenzt = true;
            }
        }

        for (const bool low : {true, false}) {
            std::optional<LedgerTotals> &result = low ? entry.ergebnisNiedrig : entry.ergebnisHoch;
            // A value the step cannot move (a share of 100 % upward, a small whole number) is typed
            // as it stands: nothing changes, the run is the base run.
            if ((low ? entry.niedrig : entry.hoch) == entry.wert) {
                result = basis;
                continue;
            }
            row.mark();
            row.setValue(input.column, asTyped(low ? entry.niedrig : entry.hoch, input.decimals));
            derived.columnEdited(input.column);
            try {
                result = calculate(work, master);
            } catch (const std::exception &error) {
                // The other inputs still tell their story; this one shows why it has none.
                if (entry.fehler.empty())
                    entry.fehler = error.what();
            }
            row.restore();
        }
    }
}

} // namespace

SensitivityRuns sensitivityRuns(const DatasetInput &dataset, MasterData &master, double schrittProzent)
{
    if (!istGueltigerSchritt(schrittProzent))
        throw ZuvaError("Der Schritt der Sensitivität muss größer als 0 und höchstens 100 % sein.");

    // Everything the runs read of the reference data, read here on the caller's thread (a
    // database connection belongs to its thread); the runs only look it up, from several threads.
    PrefetchedMasterData prefetched(master, dataset);
    SensitivityRuns runs;
    runs.schritt = schrittProzent;
    runs.basis = calculate(dataset, prefetched);

    // The runs are independent of each other: one worker per processor core shares them out.
    const std::size_t count = sensitivityInputs().size();
    runs.eingaben.resize(count);
    const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, MaxWorkers);
    std::vector<std::exception_ptr> failures(workers);
    std::vector<std::thread> threads;
    for (std::size_t w = 1; w < workers; ++w) {
        threads.emplace_back([&, w] {
            try {
                varyInputs(dataset, prefetched, runs.basis, schrittProzent, w, workers, runs.eingaben);
            } catch (...) {
                failures[w] = std::current_exception();
            }
        });
    }
    try {
        varyInputs(dataset, prefetched, runs.basis, schrittProzent, 0, workers, runs.eingaben);
    } catch (...) {
        failures[0] = std::current_exception();
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const std::exception_ptr &failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
    return runs;
}

double sensitivityFigure(const LedgerTotals &ledger, SensitivityFigure figure, std::string_view kostentraegerwahl,
                         double zinssatz)
{
    const std::optional<DecisionFigures> figures = kennzahlen(ledger, kostentraegerwahl, zinssatz);
    if (!figures)
        return 0.0;
    return figure == SensitivityFigure::Barwert ? figures->barwert : figures->saldo;
}

SensitivityFigures sensitivityFigures(const SensitivityRuns &runs, SensitivityFigure figure,
                                      std::string_view kostentraegerwahl, double zinssatz)
{
    SensitivityFigures result;
    result.basis = sensitivityFigure(runs.basis, figure, kostentraegerwahl, zinssatz);
    result.zeilen.reserve(runs.eingaben.size());
    for (std::size_t i = 0; i < runs.eingaben.size(); ++i) {
        const SensitivityEntry &entry = runs.eingaben[i];
        SensitivityRow row;
        row.eingabe = i;
        if (entry.ergebnisNiedrig)
            row.ergebnisNiedrig = sensitivityFigure(*entry.ergebnisNiedrig, figure, kostentraegerwahl, zinssatz);
        if (entry.ergebnisHoch)
            row.ergebnisHoch = sensitivityFigure(*entry.ergebnisHoch, figure, kostentraegerwahl, zinssatz);
        if (row.ergebnisNiedrig && row.ergebnisHoch)
            row.spanne = std::fabs(*row.ergebnisHoch - *row.ergebnisNiedrig);
        result.zeilen.push_back(row);
    }
    // 0: with a span, 1: a run failed, 2: nothing to vary.
    const auto group = [&](const SensitivityRow &row) {
        if (runs.eingaben[row.eingabe].ohneSpanne)
            return 2;
        return row.spanne ? 0 : 1;
    };
    std::stable_sort(result.zeilen.begin(), result.zeilen.end(), [&](const SensitivityRow &a, const SensitivityRow &b) {
        const int groupA = group(a);
        const int groupB = group(b);
        if (groupA != groupB)
            return groupA < groupB;
        return groupA == 0 && *a.spanne > *b.spanne;
    });
    return result;
}

} // namespace zuva
