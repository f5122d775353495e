#include "ResultWriter.h"

#include "DatasetInput.h"
#include "SqlDatabase.h"

#include <sqlite3.h>

namespace zuva {

// A run writes several thousand rows, so the cost per row decides the duration of a run. The rows
// go in blocks of several rows per statement, a value that is the same for all rows (the dataset or
// municipality key, the forecast year of a position in a block) is bound once, and texts are bound
// without copying them.

namespace {

constexpr int LedgerBlockRows = 25;

const QStringList &ageColumns()
{
    static const QStringList columns = {QStringLiteral("Alter"), QStringLiteral("Jahr"), QStringLiteral("Bewohner")};
    return columns;
}

const QStringList &ledgerColumns()
{
    static const QStringList columns = {QStringLiteral("Jahr"),         QStringLiteral("Typ"),
                                        QStringLiteral("Bezeichnung"),  QStringLiteral("Kostenträger"),
                                        QStringLiteral("Einnahme"),     QStringLiteral("Ausgabe")};
    return columns;
}

void bindLedgerRow(SqliteBlockInsert &insert, int r, const LedgerRow &row)
{
    insert.bind(r, 0, row.jahr);
    insert.bind(r, 1, std::string_view(row.typ));
    insert.bind(r, 2, std::string_view(row.bezeichnung));
    insert.bind(r, 3, std::string_view(row.kostentraeger));
    insert.bind(r, 4, row.einnahme);
    insert.bind(r, 5, row.ausgabe);
}

bool sameRows(const std::vector<MunicipalResidentRow> &a, const std::vector<MunicipalResidentRow> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].alter != b[i].alter || a[i].jahr != b[i].jahr || a[i].bewohner != b[i].bewohner)
            return false;
    return true;
}

// One age for the forecast years 1 … 20; bewohner(i) gives the residents of year i + 1.
template<typename Residents>
void insertAge(SqliteBlockInsert &block, std::int64_t alter, Residents bewohner)
{
    for (int jahr = 0; jahr < AnzahlJahre; ++jahr) {
        block.bind(jahr, 0, alter);
        block.bind(jahr, 2, bewohner(static_cast<std::size_t>(jahr)));
    }
    block.run();
}

} // namespace

ResultWriter::ResultWriter(SqlDatabase &user)
    : m_setBezugsjahr(user, QStringLiteral("UPDATE \"ZUVA\" SET \"Bezugsjahr\" = ? WHERE \"ID\" = ?")),
      m_deleteAuswertung(user, QStringLiteral("DELETE FROM \"Auswertung\" WHERE \"ZUVA\" = ?")),
      m_deleteBewohner(user, QStringLiteral("DELETE FROM \"bBvB\" WHERE \"ZUVA\" = ?")),
      m_deleteEinheiten(user, QStringLiteral("DELETE FROM \"bWvB\" WHERE \"ZUVA\" = ?")),
      m_deleteGemeinde(user, QStringLiteral("DELETE FROM \"gBvB\" WHERE \"PG\" = ?")),
      m_readGemeinde(user, QStringLiteral("SELECT \"Alter\", \"Jahr\", \"Bewohner\" FROM \"gBvB\" WHERE \"PG\" = ? ORDER BY rowid")),
      m_bewohner(user, QStringLiteral("bBvB"), {QStringLiteral("ZUVA")}, ageColumns(), AnzahlJahre),
      m_gemeinde(user, QStringLiteral("gBvB"), {QStringLiteral("PG")}, ageColumns(), AnzahlJahre),
      m_gemeindeZeile(user, QStringLiteral("gBvB"), {QStringLiteral("PG")}, ageColumns(), 1),
      m_einheiten(user, QStringLiteral("bWvB"), {QStringLiteral("ZUVA")},
                  {QStringLiteral("Jahr"), QStringLiteral("EFHg"), QStringLiteral("EFHk"), QStringLiteral("RHg"),
                   QStringLiteral("RHk"), QStringLiteral("GWB")},
                  AnzahlJahre),
      m_ledgerBlock(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, ledgerColumns(), LedgerBlockRows),
      m_ledgerZeile(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, ledgerColumns(), 1)
{
    if (!user.isServer())
        m_dataVersion.emplace(user, QStringLiteral("PRAGMA data_version"));
    // The residents' blocks hold one age with the forecast years 1 … 20 in order.
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        m_bewohner.bind(jahr - 1, 1, std::int64_t{jahr});
        m_gemeinde.bind(jahr - 1, 1, std::int64_t{jahr});
        m_einheiten.bind(jahr - 1, 0, std::int64_t{jahr});
    }
}

void ResultWriter::forgetStoredMunicipalities()
{
    m_storedMunicipalities.clear();
}

bool ResultWriter::storedMunicipalRowsEqual(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    const SqliteStatement::ResetOnExit reset(m_readGemeinde);
    m_readGemeinde.bind(1, pg);
    std::size_t i = 0;
    while (m_readGemeinde.next()) {
        if (i >= rows.size())
            return false;
        const MunicipalResidentRow &row = rows[i++];
        if (m_readGemeinde.columnType(0) != SQLITE_INTEGER || m_readGemeinde.int64(0) != row.alter
            || m_readGemeinde.columnType(1) != SQLITE_INTEGER || m_readGemeinde.int64(1) != row.jahr
            || m_readGemeinde.columnType(2) != SQLITE_FLOAT || m_readGemeinde.real(2) != row.bewohner)
            return false;
    }
    return i == rows.size();
}

bool ResultWriter::municipalityUnchanged(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    // What this writer knows to be stored holds until another program changes the file. Another
    // program on a server may change it at any time: there the stored rows are always compared.
    std::optional<std::int64_t> version;
    if (m_dataVersion) {
        m_dataVersion->next();
        version = m_dataVersion->int64(0);
        m_dataVersion->reset();
    }
    if (!version || m_seenDataVersion != version) {
        m_storedMunicipalities.clear();
        m_seenDataVersion = version;
    }

    const auto known = m_storedMunicipalities.find(pg);
    if (known != m_storedMunicipalities.end() && sameRows(known->second, rows))
        return true;
    if (!storedMunicipalRowsEqual(pg, rows))
        return false;
    m_storedMunicipalities[pg] = rows;
    return true;
}

void ResultWriter::writeMunicipality(std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    m_deleteGemeinde.bind(1, pg);
    m_deleteGemeinde.run();
    m_gemeinde.bindFixed(0, pg);
    m_gemeindeZeile.bindFixed(0, pg);
    // The rows come age by age with the years 1 … 20 in order; rows that do not form such a run
    // go in one by one, in the same order.
    std::size_t i = 0;
    while (i < rows.size()) {
        bool fullAge = i + AnzahlJahre <= rows.size();
        for (int j = 0; fullAge && j < AnzahlJahre; ++j) {
            const MunicipalResidentRow &row = rows[i + static_cast<std::size_t>(j)];
            fullAge = row.alter == rows[i].alter && row.jahr == j + 1;
        }
        if (fullAge) {
            insertAge(m_gemeinde, rows[i].alter, [&](std::size_t j) { return rows[i + j].bewohner; });
            i += AnzahlJahre;
        } else {
            m_gemeindeZeile.bind(0, 0, std::int64_t{rows[i].alter});
            m_gemeindeZeile.bind(0, 1, std::int64_t{rows[i].jahr});
            m_gemeindeZeile.bind(0, 2, rows[i].bewohner);
            m_gemeindeZeile.run();
            ++i;
        }
    }
    m_storedMunicipalities[pg] = rows;
}

void ResultWriter::writeLedger(std::int64_t zuva, const std::vector<LedgerRow> &ledger, Counts &counts)
{
    m_ledgerBlock.bindFixed(0, zuva);
    m_ledgerZeile.bindFixed(0, zuva);
    const LedgerRow *pending[LedgerBlockRows];
    int filled = 0;
    for (const LedgerRow &row : ledger) {
        // Own-funds counter-rows only served the interest balances of the run.
        if (row.eigenmittel)
            continue;
        ++counts.auswertung;
        pending[filled++] = &row;
        if (filled < LedgerBlockRows)
            continue;
        for (int r = 0; r < LedgerBlockRows; ++r)
            bindLedgerRow(m_ledgerBlock, r, *pending[r]);
        m_ledgerBlock.run();
        filled = 0;
    }
    // The rows of a last, shorter block go one by one, in the same order.
    for (int r = 0; r < filled; ++r) {
        bindLedgerRow(m_ledgerZeile, 0, *pending[r]);
        m_ledgerZeile.run();
    }
}

ResultWriter::Counts ResultWriter::write(const RunResult &result)
{
    Counts counts;
    const std::int64_t zuva = result.zuva;
    const std::int64_t pg = result.pg;

    m_setBezugsjahr.bind(1, std::int64_t{result.bezugsjahr});
    m_setBezugsjahr.bind(2, zuva);
    m_setBezugsjahr.run();
    for (SqliteStatement *remove : {&m_deleteAuswertung, &m_deleteBewohner, &m_deleteEinheiten}) {
        remove->bind(1, zuva);
        remove->run();
    }

    // The municipality's population is shared by all its datasets and rebuilt by each run; when the
    // stored rows already are exactly the new ones (the usual case, since they are copied from the
    // reference data), they stay as they are: rewriting them would be a third of a run's work.
    counts.gBvB = static_cast<int>(result.gemeinde.size());
    if (!municipalityUnchanged(pg, result.gemeinde)) {
        writeMunicipality(pg, result.gemeinde);
        counts.gBvBWritten = counts.gBvB;
    }

    m_bewohner.bindFixed(0, zuva);
    for (int alter = 0; alter < AreaResidents::Ages; ++alter) {
        const auto &jahre = result.bewohner.bewohner[static_cast<std::size_t>(alter)];
        insertAge(m_bewohner, alter, [&](std::size_t j) { return jahre[j]; });
        counts.bBvB += AnzahlJahre;
    }

    m_einheiten.bindFixed(0, zuva);
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        const auto &werte = result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)];
        for (int t = 0; t < 5; ++t)
            m_einheiten.bind(jahr - 1, 1 + t, werte[static_cast<std::size_t>(t)]);
    }
    m_einheiten.run();
    counts.bWvB = AnzahlJahre;

    writeLedger(zuva, result.ledger, counts);
    return counts;
}

} // namespace zuva
