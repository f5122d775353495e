#include "ResultWriter.h"

#include "DatasetInput.h"
#include "SqlDatabase.h"

namespace zuva {

ResultWriter::Counts ResultWriter::write(SqlDatabase &user, const RunResult &result)
{
    Counts counts;
    const QVariant zuva = static_cast<qlonglong>(result.zuva);
    const QVariant pg = static_cast<qlonglong>(result.pg);

    user.exec(QStringLiteral("UPDATE [ZUVA] SET [Bezugsjahr] = ? WHERE [ID] = ?"), {result.bezugsjahr, zuva});
    user.exec(QStringLiteral("DELETE FROM [Auswertung] WHERE [ZUVA] = ?"), {zuva});
    user.exec(QStringLiteral("DELETE FROM [bBvB] WHERE [ZUVA] = ?"), {zuva});
    // The municipality's population is shared by all its datasets and rebuilt by each run.
    user.exec(QStringLiteral("DELETE FROM [gBvB] WHERE [PG] = ?"), {pg});
    user.exec(QStringLiteral("DELETE FROM [bWvB] WHERE [ZUVA] = ?"), {zuva});

    QSqlQuery gemeinde =
        user.prepare(QStringLiteral("INSERT INTO [gBvB] ([PG], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)"));
    for (const MunicipalResidentRow &row : result.gemeinde) {
        gemeinde.bindValue(0, pg);
        gemeinde.bindValue(1, static_cast<qlonglong>(row.alter));
        gemeinde.bindValue(2, row.jahr);
        gemeinde.bindValue(3, row.bewohner);
        SqlDatabase::run(gemeinde);
        ++counts.gBvB;
    }

    QSqlQuery bewohner =
        user.prepare(QStringLiteral("INSERT INTO [bBvB] ([ZUVA], [Alter], [Jahr], [Bewohner]) VALUES (?, ?, ?, ?)"));
    for (int alter = 0; alter < AreaResidents::Ages; ++alter) {
        for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
            bewohner.bindValue(0, zuva);
            bewohner.bindValue(1, alter);
            bewohner.bindValue(2, jahr);
            bewohner.bindValue(3, result.bewohner.bewohner[static_cast<std::size_t>(alter)][static_cast<std::size_t>(jahr - 1)]);
            SqlDatabase::run(bewohner);
            ++counts.bBvB;
        }
    }

    QSqlQuery einheiten = user.prepare(QStringLiteral(
        "INSERT INTO [bWvB] ([ZUVA], [Jahr], [EFHg], [EFHk], [RHg], [RHk], [GWB]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int jahr = 1; jahr <= AnzahlJahre; ++jahr) {
        const auto &werte = result.wohneinheiten.einheiten[static_cast<std::size_t>(jahr - 1)];
        einheiten.bindValue(0, zuva);
        einheiten.bindValue(1, jahr);
        for (int t = 0; t < 5; ++t)
            einheiten.bindValue(2 + t, werte[static_cast<std::size_t>(t)]);
        SqlDatabase::run(einheiten);
        ++counts.bWvB;
    }

    QSqlQuery ledger = user.prepare(
        QStringLiteral("INSERT INTO [Auswertung] ([ZUVA], [Jahr], [Typ], [Bezeichnung], [Kostenträger], [Einnahme], "
                       "[Ausgabe]) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const LedgerRow &row : result.ledger) {
        // Own-funds counter-rows only served the interest balances of the run.
        if (row.eigenmittel)
            continue;
        ledger.bindValue(0, zuva);
        ledger.bindValue(1, static_cast<qlonglong>(row.jahr));
        ledger.bindValue(2, QString::fromStdString(row.typ));
        ledger.bindValue(3, QString::fromStdString(row.bezeichnung));
        ledger.bindValue(4, QString::fromStdString(row.kostentraeger));
        ledger.bindValue(5, row.einnahme);
        ledger.bindValue(6, row.ausgabe);
        SqlDatabase::run(ledger);
        ++counts.auswertung;
    }
    return counts;
}

} // namespace zuva
