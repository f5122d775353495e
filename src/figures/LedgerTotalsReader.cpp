#include "LedgerTotalsReader.h"

#include "ExactSum.h"
#include "SqlDatabase.h"

namespace zuva {

LedgerTotalsReader::LedgerTotalsReader(SqlDatabase &user)
    : m_exists(user, QStringLiteral("SELECT 1 FROM [ZUVA] WHERE [ID] = ?")),
      m_ledger(user, QStringLiteral("SELECT [Jahr], [Kostenträger], [Einnahme], [Ausgabe] FROM [Auswertung] "
                                    "WHERE [ZUVA] = ?")),
      m_einheiten(user, QStringLiteral("SELECT [EFHg], [EFHk], [RHg], [RHk], [GWB] FROM [bWvB] WHERE [ZUVA] = ? "
                                       "AND [Jahr] = (SELECT max([Jahr]) FROM [bWvB] WHERE [ZUVA] = ?)")),
      m_bewohner(user, QStringLiteral("SELECT [Bewohner] FROM [bBvB] WHERE [ZUVA] = ? "
                                      "AND [Jahr] = (SELECT max([Jahr]) FROM [bBvB] WHERE [ZUVA] = ?)"))
{
}

bool LedgerTotalsReader::exists(std::int64_t id)
{
    SqliteStatement::ResetOnExit reset(m_exists);
    m_exists.bind(1, id);
    return m_exists.next();
}

LedgerTotals LedgerTotalsReader::read(std::int64_t id)
{
    LedgerTotals totals;
    {
        SqliteStatement::ResetOnExit reset(m_ledger);
        m_ledger.bind(1, id);
        while (m_ledger.next())
            totals.add(m_ledger.int64(0), m_ledger.text(1), m_ledger.real(2), m_ledger.real(3));
    }
    ExactSum einheiten;
    {
        SqliteStatement::ResetOnExit reset(m_einheiten);
        m_einheiten.bind(1, id);
        m_einheiten.bind(2, id);
        while (m_einheiten.next()) {
            for (int column = 0; column < 5; ++column)
                einheiten.add(m_einheiten.real(column));
        }
    }
    ExactSum bewohner;
    {
        SqliteStatement::ResetOnExit reset(m_bewohner);
        m_bewohner.bind(1, id);
        m_bewohner.bind(2, id);
        while (m_bewohner.next())
            bewohner.add(m_bewohner.real(0));
    }
    totals.setBestand(einheiten.value(), bewohner.value());
    return totals;
}

} // namespace zuva
