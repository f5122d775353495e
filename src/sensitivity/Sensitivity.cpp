#include "Sensitivity.h"

#include "Berechnungslauf.h"
#include "DatasetInputRow.h"
#include "DecisionFigures.h"
#include "DerivedFields.h"
#include "ExactDecimal.h"
#include "ZuvaError.h"

#include <algorithm>
#include <cmath>
#include <exception>

namespace zuva {

namespace {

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

SensitivityRuns sensitivityRuns(const DatasetInput &dataset, MasterData &master, double schrittProzent)
{
    if (!istGueltigerSchritt(schrittProzent))
        throw ZuvaError("Der Schritt der Sensitivität muss größer als 0 und höchstens 100 % sein.");

    SensitivityRuns runs;
    runs.schritt = schrittProzent;
    runs.basis = calculate(dataset, master);

    // One copy of the input for all runs; each varied value and what followed from it is undone
    // before the next.
    DatasetInput work = dataset;
    DatasetInputRow row(work);
    DerivedFields derived(row);
    // Factors as the shortest decimals of the step (0.9 and 1.1 for 10 %).
    const double down = (100.0 - schrittProzent) / 100.0;
    const double up = (100.0 + schrittProzent) / 100.0;

    for (const SensitivityInput &input : sensitivityInputs()) {
        SensitivityEntry entry;
        entry.input = input;
        const std::optional<ExactDecimal> value = ExactDecimal::fromVariantOrZero(row.value(input.column));
        if (!value || value->isZero()) {
            entry.ohneSpanne = true;
            runs.eingaben.push_back(std::move(entry));
            continue;
        }
        entry.wert = value->toDouble();
        // Down is toward 0 for a negative value as well: the lower value is the smaller one.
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
            row.mark();
            row.setValue(input.column, asTyped(low ? entry.niedrig : entry.hoch, input.decimals));
            derived.columnEdited(input.column);
            try {
                (low ? entry.ergebnisNiedrig : entry.ergebnisHoch) = calculate(work, master);
            } catch (const std::exception &error) {
                // The other inputs still tell their story; this one shows why it has none.
                if (entry.fehler.empty())
                    entry.fehler = error.what();
            }
            row.restore();
        }
        runs.eingaben.push_back(std::move(entry));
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
