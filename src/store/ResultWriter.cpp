#include "ResultWriter.h"

#include "DatasetInput.h"
#include "SqlDatabase.h"
#include "SqliteBlockInsert.h"

#include <QStringList>

#include <vector>

namespace zuva {

// A run writes several thousand rows, so the cost per row decides the duration of a run. The rows
// go in blocks of several rows per statement, and a value that is the same for all rows (the
// dataset or municipality key) is bound once.

namespace {

// Residents (bBvB, gBvB): one statement stores one age for every forecast year.
class AgeBlockInsert
{
public:
    AgeBlockInsert(SqlDatabase &user, const QString &table, const QString &keyColumn, std::int64_t key)
        : m_block(user, table, {keyColumn},
                  {QStringLiteral("Alter"), QStringLiteral("Jahr"), QStringLiteral("Bewohner")}, AnzahlJahre)
    {
        m_block.bindFixed(0, key);
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr)
            m_block.bind(jahr - 1, 1, std::int64_t{jahr});
    }

    // bewohner(jahr) gives the residents of the age in forecast year jahr (1 … 20).
    template<typename Residents>
    void insert(long long alter, Residents bewohner)
    {
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            m_block.bind(jahr - 1, 0, std::int64_t{alter});
            m_block.bind(jahr - 1, 2, bewohner(jahr));
        }
        m_block.run();
    }

private:
    SqliteBlockInsert m_block;
};

// Ledger rows in blocks; the rows of a last, shorter block go one by one, in the same order.
class LedgerInsert
{
public:
    static constexpr int BlockRows = 25;

    LedgerInsert(SqlDatabase &user, std::int64_t zuva)
        : m_block(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, columns(), BlockRows),
          m_single(user, QStringLiteral("Auswertung"), {QStringLiteral("ZUVA")}, columns(), 1)
    {
        m_block.bindFixed(0, zuva);
        m_single.bindFixed(0, zuva);
        m_pending.reserve(BlockRows);
    }

    void add(const LedgerRow &row)
    {
        m_pending.push_back(&row);
        if (static_cast<int>(m_pending.size()) < BlockRows)
            return;
        for (int r = 0; r < BlockRows; ++r)
            bindRow(m_block, r, *m_pending[static_cast<std::size_t>(r)]);
        m_block.run();
        m_pending.clear();
    }

    void finish()
    {
        for (const LedgerRow *row : m_pending) {
            bindRow(m_single, 0, *row);
            m_single.run();
        }
        m_pending.clear();
    }

private:
    static QStringList columns()
    {
        return {QStringLiteral("Jahr"),         QStringLiteral("Typ"),      QStringLiteral("Bezeichnung"),
                QStringLiteral("Kostenträger"), QStringLiteral("Einnahme"), QStringLiteral("Ausgabe")};
    }

    static void bindRow(SqliteBlockInsert &insert, int r, const LedgerRow &row)
    {
        insert.bind(r, 0, row.jahr);
        insert.bind(r, 1, row.typ);
        insert.bind(r, 2, row.bezeichnung);
        insert.bind(r, 3, row.kostentraeger);
        insert.bind(r, 4, row.einnahme);
        insert.bind(r, 5, row.ausgabe);
    }

    SqliteBlockInsert m_block;
    SqliteBlockInsert m_single;
    std::vector<const LedgerRow *> m_pending;
};

// Whether the municipality's stored population rows are, in storage order, exactly these rows.
bool sameMunicipalRows(SqlDatabase &user, const QVariant &pg, const std::vector<MunicipalResidentRow> &rows)
{
    QSqlQuery query =
        user.exec(QStringLiteral("SELECT [Alter], [Jahr], [Bewohner] FROM [gBvB] WHERE [PG] = ? ORDER BY rowid"), {pg});
    std::size_t i = 0;
    while (query.next()) {
        if (i >= rows.size())
            return false;
        const MunicipalResidentRow &row = rows[i++];
        const QVariant alter = query.value(0);
        const QVariant jahr = query.value(1);
        const QVariant bewohner = query.value(2);
        if (alter.typeId() != QMetaType::LongLong || alter.toLongLong() != row.alter
            || jahr.typeId() != QMetaType::LongLong || jahr.toLongLong() != row.jahr
            || bewohner.typeId() != QMetaType::Double || bewohner.toDouble() != row.bewohner)
            return false;
    }
    return i == rows.size();
}

void writeMunicipality(SqlDatabase &user, std::int64_t pg, const std::vector<MunicipalResidentRow> &rows)
{
    // The rows come age by age with the years 1 … 20 in order; rows that do not form such a run
    // go in one by one, in the same order.
    AgeBlockInsert block(user, QStringLiteral("gBvB"), QStringLiteral("PG"), pg);
    SqliteBlockInsert single(user, QStringLiteral("gBvB"), {QStringLiteral("PG")},
                             {QStringLiteral("Alter"), QStringLiteral("Jahr"), QStringLiteral("Bewohner")}, 1);
    single.bindFixed(0, pg);
    std::size_t i = 0;
    while (i < rows.size()) {
        bool fullAge = i + AnzahlJahre <= rows.size();
        for (int j = 0; fullAge && j < AnzahlJahre; ++j) {
            const MunicipalResidentRow &row = rows[i + static_cast<std::size_t>(j)];
            fullAge = row.alter == rows[i].alter && row.jahr == j + 1;
        }
        if (fullAge) {
            block.insert(rows[i].alter, [&](int jahr) { return rows[i + static_cast<std::size_t>(jahr - 1)].bewohner; });
            i += AnzahlJahre;
        } else {
            single.bind(0, 0, std::int64_t{rows[i].alter});
            single.bind(0, 1, std::int64_t{rows[i].jahr});
            single.bind(0, 2, rows[i].bewohner);
            single.run();
            ++i;
        }
    }
}

} // namespace

ResultWriter::Counts ResultWriter::write(SqlDatabase &user, const RunResult &result)
{
    Counts counts;
    const QVariant zuva = static_cast<qlonglong>(result.zuva);
    const QVariant pg = static_cast<qlonglong>(result.pg);

    user.exec(QStringLiteral("UPDATE [ZUVA] SET [Bezugsjahr] = ? WHERE [ID] = ?"), {result.bezugsjahr, zuva});
    user.exec(QStringLiteral("DELETE FROM [Auswertung] WHERE [ZUVA] = ?"), {zuva});
    user.exec(QStringLiteral("DELETE FROM [bBvB] WHERE [ZUVA] = ?"), {zuva});
    user.exec(QStringLiteral("DELETE FROM [bWvB] WHERE [ZUVA] = ?"), {zuva});

    // The municipality's population is shared by all its datasets and rebuilt by each run; when the
    // stored rows already are exactly the new ones (the usual case, since they are copied from the
    // reference data), they stay as they are: rewriting them would be a third of a run's work.
    if (!sameMunicipalRows(user, pg, result.gemeinde)) {
        user.exec(QStringLiteral("DELETE FROM [gBvB] WHERE [PG] = ?"), {pg});
        writeMunicipality(user, result.pg, result.gemeinde);
    }
    counts.gBvB = static_cast<int>(result.gemeinde.size());

    {
        AgeBlockInsert block(user, QStringLiteral("bBvB"), QStringLiteral("ZUVA"), result.zuva);
        for (int alter = 0; alter < AreaResidents::Ages; ++alter) {
            const auto &jahre = result.bewohner.bewohner[static_cast<std::size_t>(alter)];
            block.insert(alter, [&](int jahr) { return jahre[static_cast<std::size_t>(jahr - 1)]; });
            counts.bBvB += AnzahlJahre;
        }
    }

    {
        SqliteBlockInsert einheiten(user, QStringLiteral("bWvB"), {QStringLiteral("ZUVA")},
                                    {QStringLiteral("Jahr"), QStringLiteral("EFHg"), QStringLiteral("EFHk"),
                                     QStringLiteral("RHg"), QStringLiteral("RHk"), QStringLiteral("GWB")},
                                    AnzahlJahre);
        einheiten.bindFixed(0, result.zuva);
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            const auto &werte = result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)];
            einheiten.bind(jahr - 1, 0, std::int64_t{jahr});
            for (int t = 0; t < 5; ++t)
                einheiten.bind(jahr - 1, 1 + t, werte[static_cast<std::size_t>(t)]);
        }
        einheiten.run();
        counts.bWvB += AnzahlJahre;
    }

    LedgerInsert ledger(user, result.zuva);
    for (const LedgerRow &row : result.ledger) {
        // Own-funds counter-rows only served the interest balances of the run.
        if (row.eigenmittel)
            continue;
        ledger.add(row);
        ++counts.auswertung;
    }
    ledger.finish();
    return counts;
}

} // namespace zuva
