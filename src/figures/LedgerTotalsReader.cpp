#include "LedgerTotalsReader.h"

#include "ExactSum.h"
#include "SqlDatabase.h"

#include <unordered_map>

namespace zuva {

namespace {

// From this many datasets on, one pass over the whole tables is cheaper than an index search per
// dataset (a calculated dataset has about a thousand ledger rows and two thousand resident rows).
constexpr std::size_t WholeTableFrom = 40;

} // namespace

class LedgerTotalsReader::LastYearSum
{
public:
    void add(std::int64_t jahr, double value)
    {
        if (!m_any || jahr > m_jahr) {
            m_any = true;
            m_jahr = jahr;
            m_sum = ExactSum();
        }
        if (jahr == m_jahr)
            m_sum.add(value);
    }
    double value() const { return m_sum.value(); }

private:
    bool m_any = false;
    std::int64_t m_jahr = 0;
    ExactSum m_sum;
};

LedgerTotalsReader::LedgerTotalsReader(SqlDatabase &user)
    : m_user(user),
      m_exists(user, QStringLiteral("SELECT 1 FROM \"ZUVA\" WHERE \"ID\" = ?")),
      m_ledger(user, QStringLiteral("SELECT \"Jahr\", \"Kostenträger\", \"Einnahme\", \"Ausgabe\" FROM \"Auswertung\" "
                                    "WHERE \"ZUVA\" = ?")),
      // One pass over a dataset's rows; the last year is found on the way, not by a second search.
      m_einheiten(user, QStringLiteral("SELECT \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM \"bWvB\" WHERE \"ZUVA\" = ?")),
      m_bewohner(user, QStringLiteral("SELECT \"Jahr\", \"Bewohner\" FROM \"bBvB\" WHERE \"ZUVA\" = ?"))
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
    LastYearSum einheiten;
    {
        SqliteStatement::ResetOnExit reset(m_einheiten);
        m_einheiten.bind(1, id);
        while (m_einheiten.next()) {
            for (int column = 1; column <= 5; ++column)
                einheiten.add(m_einheiten.int64(0), m_einheiten.real(column));
        }
    }
    LastYearSum bewohner;
    {
        SqliteStatement::ResetOnExit reset(m_bewohner);
        m_bewohner.bind(1, id);
        while (m_bewohner.next())
            bewohner.add(m_bewohner.int64(0), m_bewohner.real(1));
    }
    totals.setBestand(einheiten.value(), bewohner.value());
    return totals;
}

std::vector<LedgerTotals> LedgerTotalsReader::read(const std::vector<std::int64_t> &ids)
{
    std::vector<LedgerTotals> result;
    result.reserve(ids.size());
    if (ids.size() < WholeTableFrom) {
        for (const std::int64_t id : ids)
            result.push_back(read(id));
        return result;
    }
    // Where each dataset's totals go; an ID asked for twice gets its copy at the end.
    std::unordered_map<std::int64_t, std::size_t> positions;
    for (std::size_t i = 0; i < ids.size(); ++i)
        positions.emplace(ids[i], i);
    result.resize(ids.size());
    // A dataset's rows mostly follow each other: the last answer is kept.
    std::int64_t lastId = 0;
    std::ptrdiff_t lastSlot = -1;
    bool known = false;
    const auto slotOf = [&](std::int64_t id) -> std::ptrdiff_t {
        if (known && id == lastId)
            return lastSlot;
        const auto found = positions.find(id);
        known = true;
        lastId = id;
        lastSlot = found == positions.end() ? -1 : static_cast<std::ptrdiff_t>(found->second);
        return lastSlot;
    };

    // In table order, which within one dataset is the order its index gives: the sums come out
    // exactly as read() makes them.
    SqliteStatement ledger(m_user, QStringLiteral("SELECT \"ZUVA\", \"Jahr\", \"Kostenträger\", \"Einnahme\", \"Ausgabe\" "
                                                  "FROM \"Auswertung\" ORDER BY \"rowid\""));
    while (ledger.next()) {
        const std::ptrdiff_t slot = slotOf(ledger.int64(0));
        if (slot >= 0)
            result[static_cast<std::size_t>(slot)].add(ledger.int64(1), ledger.text(2), ledger.real(3), ledger.real(4));
    }
    std::vector<LastYearSum> einheiten(ids.size());
    SqliteStatement units(m_user, QStringLiteral("SELECT \"ZUVA\", \"Jahr\", \"EFHg\", \"EFHk\", \"RHg\", \"RHk\", \"GWB\" FROM \"bWvB\" "
                                                 "ORDER BY \"rowid\""));
    while (units.next()) {
        const std::ptrdiff_t slot = slotOf(units.int64(0));
        if (slot < 0)
            continue;
        for (int column = 2; column <= 6; ++column)
            einheiten[static_cast<std::size_t>(slot)].add(units.int64(1), units.real(column));
    }
    std::vector<LastYearSum> bewohner(ids.size());
    SqliteStatement residents(m_user, QStringLiteral("SELECT \"ZUVA\", \"Jahr\", \"Bewohner\" FROM \"bBvB\" ORDER BY \"rowid\""));
    while (residents.next()) {
        const std::ptrdiff_t slot = slotOf(residents.int64(0));
        if (slot >= 0)
            bewohner[static_cast<std::size_t>(slot)].add(residents.int64(1), residents.real(2));
    }
    for (std::size_t i = 0; i < ids.size(); ++i) {
        const std::size_t slot = positions.at(ids[i]);
        if (slot != i) {
            result[i] = result[slot];
        } else {
            result[i].setBestand(einheiten[i].value(), bewohner[i].value());
        }
    }
    return result;
}

} // namespace zuva
