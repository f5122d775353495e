#pragma once

#include "DatasetHeading.h"
#include "ResultTypeCatalogue.h"
#include "SqlDatabase.h"

#include <QTemporaryDir>

#include <memory>

namespace zuva {

// A user database of its own with a small hand-made ledger and population, for the evaluation's
// tests. Dataset A ("Nordhang" in Sonnleiten, project "Am Hang") has the ledger below; dataset B
// of the same project and municipality has population rows and one ledger row that must never
// show for A; dataset C lies in another project and municipality.
//
// Ledger of A (year, type, label, cost bearer, revenue, expenditure):
//   1 öffentliches Gut    Straße Errichtung    Gemeinde             0       1000.10
//   1 öffentliches Gut    Straße Errichtung    Land                 0        200.20
//   1 Kanal               Kanal Errichtung     Gemeinde             0        300.00
//   1 Kanal               Anschlussgebühr      Gebührenpflichtige 500.50        0
//   2 öffentliches Gut    Straße Erhaltung     Gemeinde             0         50.05
//   2 Kinder's Garten     Erhaltung            Verein d'Ortschaft   0         70.00
//   2 Kinder's Garten     Förderung            Gemeinde            25.00        0
//   2 Finanzausgleich     Ertragsanteile       Gemeinde           800.00        0
//   3 Kanal               Nullzeile            Gemeinde             0          0
//   3 öffentliches Gut    ohne Kostenträger    (empty)              0         40.00
//
// Residents (bBvB) of A: ages 0 to 11, 1 person each in year 1 and 2 each in year 2; of B: 0.5
// each in both years; of C: 100 each. Municipality 40301 (gBvB): ages 0 to 95, 10 each in year 1,
// 11 each in year 2. Housing units (bWvB) of A: 13.7 in year 1, 1234.5 in year 2.
class EvaluationFixture
{
public:
    static constexpr qint64 Sonnleiten = 40301;
    static constexpr double AnteilZuzug = 40.0;

    EvaluationFixture();

    SqlDatabase &user() { return *m_user; }
    qint64 datasetA() const { return m_a; }
    qint64 datasetB() const { return m_b; }
    qint64 datasetC() const { return m_c; }
    DatasetHeading headingA() const;

    // The cost bearers and types as the master's Auswertung_Typen would give them.
    static ResultTypeCatalogue catalogue();

    // A dataset of its own whose ledger holds these expenditures (cost bearer "Gemeinde", type
    // "Kanal", one per year in turn); returns its ID.
    qint64 addExpenditures(const std::vector<double> &amounts);
    void addLedgerRow(qint64 id, int year, const QString &typ, const QString &bezeichnung, const QVariant &kostentraeger,
                      double einnahme, double ausgabe);

private:
    qint64 addDataset(const QString &description, const QString &project, qint64 pg, const QString &pgName);

    QTemporaryDir m_folder;
    std::unique_ptr<SqlDatabase> m_user;
    qint64 m_a = 0;
    qint64 m_b = 0;
    qint64 m_c = 0;
};

} // namespace zuva
