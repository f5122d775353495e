/*
 * Checks the sensitivity calculation against the stored calculation it imitates. A test without
 * fixture checks the list of varied inputs against expected columns and the table definition. The
 * Sensitivity fixture runs sensitivityRuns on datasets read from the user database.
 * expectAgreement stores each reported low or high value through the editor's record and derived
 * fields, runs CalculationService, and compares the stored ledger's figures bit for bit with the
 * reported ones before restoring the dataset. The other tests check the varied values and their
 * limits, the order of rows, figures chosen after the runs, that the given input is left
 * unchanged, that out-of-range steps throw and that failing runs keep their message.
 */
#include "SensitivityFixture.h"

#include "CalculationService.h"
#include "DatasetRecord.h"
#include "DerivedFields.h"
#include "Kostentraegerwahl.h"
#include "LedgerTotalsReader.h"
#include "Sensitivity.h"
#include "SqlMasterData.h"
#include "UserTables.h"
#include "ZuvaError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

namespace zuva::test {
namespace {

// Linear search for the first entry of that column; the pointer into runs.eingaben is valid only
// while runs lives.
const SensitivityEntry *entryOf(const SensitivityRuns &runs, const QString &column)
{
    for (const SensitivityEntry &entry : runs.eingaben) {
        if (entry.input.column == column)
            return &entry;
    }
    return nullptr;
}

TEST(SensitivityInputs, AreTheTypedQuantitiesOfTheFormEachOnce)
{
    // varied says whether the column must appear in sensitivityInputs; share is checked only for
    // varied ones.
    const struct { const char *column; bool varied; bool share; } cases[] = {
        {"bgFlBaulandBrutto", true, false},       {"bgAntGrünflächen", true, true},
        {"bgAntVerkehrsflächen", true, true},     {"auAntGemFörderungAufschl", true, true},
        {"auAnteilZuzug", true, true},            {"fiEigAntEhNahwärme", true, true},
        {"fiZinsenSoll", true, false},            {"gsHebesatz", true, false},
        {"ifFaktorLeitungslängen", true, false},  {"ifLfmAnschlWasserleitung", true, false},
        // Derived in the form: they move with their inputs.
        {"bgFlGrünflächen", false, false},        {"bgFlVerkehrsflächen", false, false},
        {"bgFlBaulandNetto", false, false},       {"auGemFörderungAufschl", false, false},
        {"auGemFörderungKanalSchmutz", false, false},
        // Years and identities.
        {"ifOberflächeInJahr", false, false},     {"ifAnschlOberflächeInJahr", false, false},
        {"Bezugsjahr", false, false},             {"PG", false, false},
        {"ID", false, false},                     {"Beschreibung", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const auto &inputs = sensitivityInputs();
        const auto found = std::find_if(inputs.begin(), inputs.end(), [&](const SensitivityInput &input) {
            return input.column == QString::fromUtf8(c.column);
        });
        // ASSERT ends this test here on a mismatch, so found is never dereferenced when it is the
        // end iterator.
        ASSERT_EQ(found != inputs.end(), c.varied);
        if (c.varied) {
            EXPECT_EQ(found->share, c.share);
            EXPECT_FALSE(found->caption.isEmpty());
        }
    }

    // Second pass: every input is listed once and names a real column of zuvaColumns.
    std::set<QString> columns;
    std::set<QString> known;
    for (const ColumnDef &def : zuvaColumns())
        known.insert(QString::fromUtf8(def.name));
    for (const SensitivityInput &input : sensitivityInputs()) {
        EXPECT_TRUE(columns.insert(input.column).second) << "twice: " << input.column.toStdString();
        EXPECT_TRUE(known.count(input.column)) << "no such column: " << input.column.toStdString();
    }
}

class Sensitivity : public SensitivityFixture
{
protected:
    // The master is opened per call; the step defaults to StandardSchritt.
    SensitivityRuns runsOf(const DatasetInput &dataset, double step = StandardSchritt)
    {
        SqlMasterData master(store().master());
        return sensitivityRuns(dataset, master, step);
    }

    // Stores `value` in the column as typing it into the editor would (the derived fields follow),
    // calculates with "Berechnen"'s service and returns the stored ledger. Then puts the dataset
    // back as it was.
    LedgerTotals storedAndCalculated(qint64 id, const SensitivityInput &input, double value)
    {
        DatasetRecord record(store().user());
        EXPECT_TRUE(record.load(id));
        // before[i] belongs to the i-th column of record.columns(), so the restore below depends
        // on the reload listing the same columns in the same order.
        QVariantList before;
        for (const QString &column : record.columns())
            before << record.value(column);
        // Integer inputs are stored rounded half away from zero: 22.5 becomes 23, as the
        // sensitivity itself rounds.
        record.setValue(input.column, input.decimals == 0 ? QVariant(qlonglong(std::llround(value))) : QVariant(value));
        // Must run before post so the dependent columns are stored with the new value, as the
        // calculation reads them from the database.
        DerivedFields(record).columnEdited(input.column);
        record.post();
        SqlMasterData master(store().master());
        CalculationService::calculate(store().user(), master, id);
        // The ledger is read before the restore below, which would otherwise not change it but
        // could change what the next run starts from.
        LedgerTotals stored = LedgerTotalsReader(store().user()).read(id);

        // Reloaded so the record reflects what the calculation wrote before the old values are put
        // back.
        record.load(id);
        const QStringList columns = record.columns();
        // The key, the reference year the run wrote and the version the saves keep stay as they are.
        const QStringList kept = {QStringLiteral("ID"), QStringLiteral("Bezugsjahr"), QStringLiteral("Version"),
                                  QStringLiteral("Geändert")};
        for (int i = 0; i < columns.size(); ++i) {
            if (!kept.contains(columns[i]))
                record.setValue(columns[i], before[i]);
        }
        // Without this restore each input would be tested on a dataset that already holds the
        // previous input's changed value.
        record.post();
        return stored;
    }

    // Every input with figures: storing its low (and, if asked, its high) value and calculating
    // gives exactly the figures the sensitivity reported.
    void expectAgreement(qint64 id, bool bothDirections)
    {
        const SensitivityRuns runs = runsOf(input(id));
        int compared = 0;
        for (const SensitivityEntry &entry : runs.eingaben) {
            // Entries without a span or with a failed run have nothing to compare.
            if (entry.ohneSpanne || !entry.ergebnisNiedrig || !entry.ergebnisHoch)
                continue;
            SCOPED_TRACE(entry.input.column.toStdString());
            for (const bool low : {true, false}) {
                if (!low && !bothDirections)
                    continue;
                const LedgerTotals stored = storedAndCalculated(id, entry.input, low ? entry.niedrig : entry.hoch);
                const LedgerTotals &reported = low ? *entry.ergebnisNiedrig : *entry.ergebnisHoch;
                // Two cost-bearer choices times two figures at a rate of 3 give four comparisons
                // per stored run.
                for (const std::string_view wahl : {std::string_view("Gemeinde"), KeineEinschraenkung}) {
                    for (const SensitivityFigure figure : {SensitivityFigure::Barwert, SensitivityFigure::Saldo}) {
                        const double expected = sensitivityFigure(stored, figure, wahl, 3.0);
                        const double got = sensitivityFigure(reported, figure, wahl, 3.0);
                        // Bit for bit: the same run on the same values.
                        EXPECT_EQ(std::memcmp(&expected, &got, sizeof got), 0)
                            << (low ? "low " : "high ") << expected << " != " << got;
                    }
                }
                // Counts stored runs, not single comparisons.
                ++compared;
            }
        }
        // At least 41 stored runs must have been compared, so the check cannot pass by skipping
        // most inputs.
        EXPECT_GT(compared, 40);
    }
};

TEST_F(Sensitivity, StoringAVariedValueAndCalculatingGivesTheReportedFigure)
{
    expectAgreement(m_example, true);
}

TEST_F(Sensitivity, AgreesWithStoredRunsOnRandomDatasets)
{
    // Each seed installs its own variant; only the low values are stored and compared.
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        expectAgreement(randomVariant(seed), false);
    }
}

TEST_F(Sensitivity, VariedValuesAreWhatTheInputsHoldAndSharesStayInRange)
{
    // The changes below touch this in-memory copy only; the database keeps the example.
    DatasetInput dataset = input(m_example);
    // Green and traffic share leave 5 % of the gross area: the green share can grow by 5 at most,
    // the traffic share by its step of 3,5.
    dataset.record["bgAntGrünflächen"] = 60.0;
    dataset.record["bgAntVerkehrsflächen"] = 35.0;
    dataset.record["auAntGemFörderungAufschl"] = std::int64_t(25);
    dataset.record["fiEigAntEhKanal"] = 96.0;
    dataset.record["ifKoEhStraße"] = 1.5;
    // An empty value: the entry must have no span and no runs.
    dataset.record["gsHebesatz"] = std::monostate();
    const SensitivityRuns runs = runsOf(dataset);

    // The cases imply a step of 10 %: 35 gives 31.5 and 38.5, and the gross area of 30000 gives
    // 27000 and 33000.
    const struct { const char *column; double wert, niedrig, hoch; bool niedrigBegrenzt, hochBegrenzt; } cases[] = {
        {"bgAntGrünflächen", 60, 54, 65, false, true},
        {"bgAntVerkehrsflächen", 35, 31.5, 38.5, false, false},
        // No decimal places: 22,5 and 27,5 become the nearest whole numbers.
        {"auAntGemFörderungAufschl", 25, 23, 28, false, false},
        // No decimal places either: 86,4 is 86; 105,6 stops at 100 %.
        {"fiEigAntEhKanal", 96, 86, 100, false, true},
        // One decimal place: 1,35 and 1,65 rounded half away from zero.
        {"ifKoEhStraße", 1.5, 1.4, 1.7, false, false},
        {"bgFlBaulandBrutto", 30000, 27000, 33000, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column);
        const SensitivityEntry *entry = entryOf(runs, QString::fromUtf8(c.column));
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->ohneSpanne);
        EXPECT_DOUBLE_EQ(entry->wert, c.wert);
        EXPECT_DOUBLE_EQ(entry->niedrig, c.niedrig);
        EXPECT_DOUBLE_EQ(entry->hoch, c.hoch);
        EXPECT_EQ(entry->niedrigBegrenzt, c.niedrigBegrenzt);
        EXPECT_EQ(entry->hochBegrenzt, c.hochBegrenzt);
        // The entry's error text is printed when a run is missing.
        EXPECT_TRUE(entry->ergebnisNiedrig && entry->ergebnisHoch) << entry->fehler;
    }
    const SensitivityEntry *empty = entryOf(runs, QStringLiteral("gsHebesatz"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->ohneSpanne);
    EXPECT_FALSE(empty->ergebnisNiedrig || empty->ergebnisHoch);
}

TEST_F(Sensitivity, SpansDescendAndInputsOfZeroComeLast)
{
    const DatasetInput dataset = input(m_example);
    const SensitivityRuns runs = runsOf(dataset);
    const SensitivityFigures figures = sensitivityFigures(runs, SensitivityFigure::Barwert, "Gemeinde", 3.0);
    // One row per input, including those without a span.
    ASSERT_EQ(figures.zeilen.size(), sensitivityInputs().size());
    EXPECT_NE(figures.basis, 0.0);

    bool zeroSeen = false;
    double previous = std::numeric_limits<double>::infinity();
    int zeros = 0;
    for (const SensitivityRow &row : figures.zeilen) {
        // row.eingabe indexes runs.eingaben, not the sorted rows.
        const SensitivityEntry &entry = runs.eingaben[row.eingabe];
        SCOPED_TRACE(entry.input.column.toStdString());
        // In this dataset an input has no span exactly when its value is 0.
        EXPECT_EQ(entry.ohneSpanne, entry.wert == 0.0);
        if (entry.ohneSpanne) {
            zeroSeen = true;
            ++zeros;
            EXPECT_FALSE(row.spanne);
            continue;
        }
        // Once a row of value 0 appears, every later row must be one too.
        EXPECT_FALSE(zeroSeen) << "an input with a span after one of 0";
        ASSERT_TRUE(row.spanne && row.ergebnisNiedrig && row.ergebnisHoch);
        // Span is the absolute difference of the two figures, compared exactly.
        EXPECT_EQ(*row.spanne, std::fabs(*row.ergebnisHoch - *row.ergebnisNiedrig));
        // previous starts at infinity so the first row passes; spans must never increase down the
        // list.
        EXPECT_LE(*row.spanne, previous);
        previous = *row.spanne;
    }
    EXPECT_GT(zeros, 0);
    // The gross area moves the balance: the largest spans are not 0.
    EXPECT_GT(*figures.zeilen.front().spanne, 1000.0);
}

TEST_F(Sensitivity, FigureCostBearerAndRateNeedNoFurtherRun)
{
    const SensitivityRuns runs = runsOf(input(m_example));
    // Undiscounted, the present value is the balance.
    const SensitivityFigures atZero = sensitivityFigures(runs, SensitivityFigure::Barwert, "Gemeinde", 0.0);
    // All figures below come from the same runs; only the figure, cost bearer and rate differ.
    const SensitivityFigures saldo = sensitivityFigures(runs, SensitivityFigure::Saldo, "Gemeinde", 7.0);
    EXPECT_NEAR(atZero.basis, saldo.basis, 1e-6);
    const SensitivityFigures discounted = sensitivityFigures(runs, SensitivityFigure::Barwert, "Gemeinde", 7.0);
    // At 7 % discounting moves the present value more than 1 away from the balance.
    EXPECT_GT(std::fabs(discounted.basis - saldo.basis), 1.0);
    const SensitivityFigures all = sensitivityFigures(runs, SensitivityFigure::Saldo, KeineEinschraenkung, 3.0);
    // Without a cost-bearer restriction the balance differs from the municipality's.
    EXPECT_GT(std::fabs(all.basis - saldo.basis), 1.0);
}

TEST_F(Sensitivity, TheGivenInputStaysAsItWas)
{
    const DatasetInput dataset = input(m_example);
    // A deep copy taken before the run, compared with the record afterwards.
    const DatasetInput copy = dataset;
    runsOf(dataset);
    EXPECT_TRUE(dataset.record == copy.record);
}

TEST_F(Sensitivity, StepOutOfRangeIsRefused)
{
    const DatasetInput dataset = input(m_example);
    // 0, a negative step, more than 100 and NaN are refused; 100 itself is accepted by the next
    // test.
    for (const double step : {0.0, -10.0, 100.5, std::nan("")}) {
        SCOPED_TRACE(step);
        EXPECT_THROW(runsOf(dataset, step), ZuvaError);
    }
}

TEST_F(Sensitivity, ARunThatFailsKeepsItsMessageAndComesAfterTheSpans)
{
    // A step of 100 % takes every value down to 0: a plot size of 0 cannot be calculated.
    const SensitivityRuns runs = runsOf(input(m_example), 100.0);
    const SensitivityEntry *plot = entryOf(runs, QStringLiteral("bgGstFl_EFHg"));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->niedrig, 0.0);
    EXPECT_FALSE(plot->ergebnisNiedrig);
    EXPECT_FALSE(plot->fehler.empty());

    const SensitivityFigures figures = sensitivityFigures(runs, SensitivityFigure::Saldo, "Gemeinde", 3.0);
    int group = 0;
    for (const SensitivityRow &row : figures.zeilen) {
        const SensitivityEntry &entry = runs.eingaben[row.eingabe];
        // Group 0: rows with a span; 1: rows without span whose value is not 0, such as failed
        // runs; 2: rows of value 0; groups must not decrease down the list.
        const int rowGroup = entry.ohneSpanne ? 2 : row.spanne ? 0 : 1;
        EXPECT_GE(rowGroup, group) << entry.input.column.toStdString();
        group = rowGroup;
    }
    // The list must end with an input of value 0.
    EXPECT_EQ(group, 2);
}

} // namespace
} // namespace zuva::test
