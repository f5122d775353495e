/*
 * Builds each engine test's starting dataset and reference data, and gives tests helpers to change
 * inputs, build contexts and read the ledger. The constructor gives record 7 a value for every
 * ZUVA column, 0.0 or an empty string, so `set` can only overwrite columns that already exist.
 * `setBesiedelung` creates the yearly settlement rows on first use and then writes into them by
 * year. `ctx` builds a new context from the current `m_input` and `m_master` on every call, and
 * the old one is destroyed, so a test that edits inputs must call `ctx` again to see the change.
 * `rows` and `betrag` filter and sum a ledger by label and, optionally, by year.
 */
#include "EngineFixture.h"

#include "Berechnungslauf.h"
#include "UserTables.h"

namespace zuva::test {

EngineFixture::EngineFixture()
{
    m_input.id = 7;
    m_input.record["ID"] = std::int64_t{7};
    for (const ColumnDef &column : zuvaColumns())
        m_input.record[column.name] = std::string(column.sqlType) == "TEXT" ? FieldValue(std::string()) : FieldValue(0.0);
    // PG 40101 is the key the rate tests pass to `setSatz`, so the fake rates are found for this
    // dataset.
    m_input.record["PG"] = std::int64_t{40101};
    m_master.addAllTypesToGemeinde();
}

void EngineFixture::set(const std::string &column, double value)
{
    // ASSERT in a helper returns from the helper only, but it still fails the test, so a misspelt
    // column name is caught instead of quietly adding a new key.
    ASSERT_TRUE(m_input.record.count(column)) << column;
    m_input.record[column] = value;
}

void EngineFixture::addBebauung(const std::string &typ, const std::string &klasse, long long anteil)
{
    m_input.bebauung.push_back({typ, klasse, std::int64_t{anteil}});
}

void EngineFixture::setBesiedelung(int jahr, const std::string &typ, double prozent)
{
    // The first call creates rows for years 1 to `AnzahlJahre`, all shares 0.0, in year order;
    // later calls only overwrite cells.
    if (m_input.besiedelung.empty())
        for (int y = 1; y <= AnzahlJahre; ++y) {
            BesiedelungZeile row;
            row.jahr = std::int64_t{y};
            row.anteile.fill(0.0);
            m_input.besiedelung.push_back(row);
        }
    // The row is found by position (year − 1), not by its `jahr` field, so `jahr` must lie in
    // 1..`AnzahlJahre` and the rows must still be in year order.
    m_input.besiedelung[static_cast<std::size_t>(jahr - 1)].anteile[static_cast<std::size_t>(bebauungstypIndex(typ))] = prozent;
}

Berechnungskontext &EngineFixture::ctx()
{
    m_ctx = std::make_unique<Berechnungskontext>(m_input, m_master);
    return *m_ctx;
}

RunResult EngineFixture::run()
{
    return Berechnungslauf(m_input, m_master);
}

std::vector<LedgerRow> EngineFixture::rows(const std::vector<LedgerRow> &ledger, const std::string &bezeichnung,
                                           int jahr) const
{
    std::vector<LedgerRow> found;
    for (const LedgerRow &row : ledger)
        if (row.bezeichnung == bezeichnung && (jahr == -1000 || row.jahr == jahr))
            found.push_back(row);
    return found;
}

double EngineFixture::betrag(const std::vector<LedgerRow> &ledger, const std::string &bezeichnung, int jahr) const
{
    double sum = 0.0;
    for (const LedgerRow &row : rows(ledger, bezeichnung, jahr))
        sum += row.einnahme + row.ausgabe;
    return sum;
}

} // namespace zuva::test
