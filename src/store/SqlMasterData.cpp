/*
 * Reads the reference tables of the master database through SqlDatabase and keeps each answer in a
 * member cache, so a repeated request for the same type, municipality, building type or rate key
 * costs no query. Each reading method looks in its map or optional first, queries only on a miss,
 * and stores the result, including the absence of a row (a null ResultType, an empty optional of
 * rates, an empty row vector). Year columns Jahr1 … Jahr20 are found by name once per result, and
 * every value passes through masterNumber or masterAge, so a faulty value is reported with its
 * table, column and row. resultType asks resultTypeOrder only to tell an unknown type from an
 * empty table.
 */
#include "SqlMasterData.h"

#include "SqlDatabase.h"
#include "SqlError.h"
#include "SqlValues.h"
#include "MessageText.h"
#include "ZuvaError.h"

#include <QSqlRecord>

#include <array>

namespace zuva {

namespace {

// Column Jahr<year>, 1 … 20. Every value read names its column (for the message about a faulty
// value); building the name anew for each value cost more than reading the value.
const QString &jahrSpalte(int year)
{
    // The twenty names are built on the first call only; a function-local static is initialised
    // once, even with several threads.
    static const std::array<QString, 20> names = [] {
        std::array<QString, 20> built;
        for (int y = 1; y <= 20; ++y)
            built[static_cast<std::size_t>(y - 1)] = QStringLiteral("Jahr%1").arg(y);
        return built;
    }();
    // The index is year − 1, so Jahr1 sits at 0 and Jahr20 at 19; callers pass years 1 … 20.
    return names[static_cast<std::size_t>(year - 1)];
}

// Positions of Jahr1 … Jahr20 in a result; a missing column stops the run like the database would.
std::array<int, 20> jahrPositionen(const QSqlRecord &record, const QString &table)
{
    // The loop either fills every slot or throws, so no caller gets an unfilled position.
    std::array<int, 20> positions{};
    for (int year = 1; year <= 20; ++year) {
        const int position = record.indexOf(jahrSpalte(year));
        // indexOf gives -1 for a name the result lacks, and the first missing year ends the search
        // with an error naming that column.
        if (position < 0)
            throw ZuvaError(QStringLiteral("Datenbankfehler: Spalte %1 fehlt in der Tabelle %2 der Stammdatenbank.")
                                .arg(jahrSpalte(year), table)
                                .toStdString());
        positions[static_cast<std::size_t>(year - 1)] = position;
    }
    return positions;
}

// The key as text, cut by shortenedForMessage, for the row description in error messages.
QString shortenedKey(const QVariant &key)
{
    return QString::fromStdString(shortenedForMessage(key.toString().toStdString()));
}

} // namespace

SqlMasterData::SqlMasterData(SqlDatabase &master) : m_master(master) {}

QStringList SqlMasterData::calculationTables()
{
    // Four fixed tables first, then the nine rate tables in the order listed, named by
    // rateTableName.
    QStringList tables = {QStringLiteral("FeldWerte"), QStringLiteral("Auswertung_Typen"), QStringLiteral("BvB"),
                          QStringLiteral("BvB_Bebauungstypen")};
    for (const RateTable table :
         {RateTable::Ertragsanteile, RateTable::SekundaereTransfers, RateTable::ErtragsanteileRed,
          RateTable::ErtragsanteileRedMax, RateTable::SekundaereTransfersRed, RateTable::SekundaereTransfersRedMax,
          RateTable::UmlageJugendwohlfahrt, RateTable::UmlageSozialhilfe, RateTable::UmlageQVKAS})
        tables << QString::fromUtf8(rateTableName(table));
    return tables;
}

std::optional<std::string> SqlMasterData::referenceYearValue()
{
    // The outer optional means read or not yet read; the inner one is empty when FeldWerte has no
    // ZUVA/Bezugsjahr row. Both outcomes are kept, so the query runs once.
    if (!m_referenceYear) {
        QSqlQuery query = m_master.exec(
            QStringLiteral("SELECT \"Beschreibung\", \"Wert\", \"Default\" FROM \"FeldWerte\" WHERE \"Tabelle\" = ? AND \"Feld\" = ? "
                           "ORDER BY \"Nummer\""),
            {QStringLiteral("ZUVA"), QStringLiteral("Bezugsjahr")});
        // Only the first row by Nummer counts, and only its column 1, Wert, is used.
        if (SqlDatabase::next(query))
            m_referenceYear = std::optional<std::string>(query.value(1).toString().toStdString());
        else
            m_referenceYear = std::optional<std::string>();
    }
    return *m_referenceYear;
}

const ResultType *SqlMasterData::resultType(const std::string &typ)
{
    // A stored nullptr answers an unknown type too, without a second query.
    if (const auto found = m_resultTypes.find(typ); found != m_resultTypes.end())
        return found->second.get();

    QSqlQuery query = m_master.exec(QStringLiteral("SELECT * FROM \"Auswertung_Typen\" WHERE \"Typ\" = ?"),
                                    {QString::fromStdString(typ)});
    std::unique_ptr<ResultType> resultType;
    if (SqlDatabase::next(query)) {
        resultType = std::make_unique<ResultType>();
        resultType->typ = typ;
        const QSqlRecord record = query.record();
        // Every column named "Anteil_" + bearer is a cost bearer, in the table's column order.
        for (int i = 0; i < record.count(); ++i) {
            const QString name = record.fieldName(i);
            // The prefix test is case-sensitive; name.mid(7) drops the seven characters of
            // "Anteil_", so a column Anteil_Land yields the bearer "Land". A NULL share stays an
            // empty optional rather than 0.
            if (!name.startsWith(QLatin1String("Anteil_"), Qt::CaseSensitive))
                continue;
            const QVariant value = query.value(i);
            std::optional<double> share;
            if (!value.isNull())
                share = masterNumber(value, QStringLiteral("Auswertung_Typen"), name,
                                     QStringLiteral("Typ %1").arg(QString::fromStdString(shortenedForMessage(typ))));
            resultType->shares.emplace_back(name.mid(7).toStdString(), share);
        }
    }
    // Releases the result set before resultTypeOrder may run its own statement.
    query.finish();
    // Every type is unknown to an empty table; the run names the table rather than the first type.
    if (!resultType && resultTypeOrder().empty())
        throw ZuvaError("Die Tabelle Auswertung_Typen der Stammdatenbank ist leer: ohne ihre Typen und die Anteile "
                        "der Kostenträger kann kein Datensatz berechnet werden.");
    // The pointer is taken before the move; the map's unique_ptr owns the ResultType from then on,
    // and the pointer stays valid while this object lives because std::map nodes do not move.
    const ResultType *pointer = resultType.get();
    m_resultTypes.emplace(typ, std::move(resultType));
    return pointer;
}

const std::vector<std::string> &SqlMasterData::resultTypeOrder()
{
    // No ORDER BY is given, so the types come in the order the database returns them; the list is
    // read once and kept.
    if (!m_resultTypeOrder) {
        std::vector<std::string> types;
        QSqlQuery query = m_master.exec(QStringLiteral("SELECT \"Typ\" FROM \"Auswertung_Typen\""));
        while (SqlDatabase::next(query))
            types.push_back(query.value(0).toString().toStdString());
        m_resultTypeOrder = std::move(types);
    }
    return *m_resultTypeOrder;
}

std::vector<AgeRow> SqlMasterData::readAgeRows(const QString &table, const QString &keyColumn, const QVariant &key)
{
    // Table and key column are quoted through ident, the key is bound, and ORDER BY Alter makes
    // the ages ascend.
    QSqlQuery query = m_master.exec(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY \"Alter\"")
                                        .arg(SqlDatabase::ident(table), SqlDatabase::ident(keyColumn)),
                                    {key});
    const QSqlRecord record = query.record();
    // Alter is checked before the year columns, so a table lacking both reports Alter.
    const int alterPosition = record.indexOf(QStringLiteral("Alter"));
    if (alterPosition < 0)
        throw ZuvaError(QStringLiteral("Datenbankfehler: Spalte Alter fehlt in der Tabelle %1 der Stammdatenbank.")
                            .arg(table)
                            .toStdString());
    const std::array<int, 20> positions = jahrPositionen(record, table);
    // For the key PG 1 this gives "PG 1", extended per row to "PG 1, Alter 5" in messages.
    const QString keyText = QStringLiteral("%1 %2").arg(keyColumn, shortenedKey(key));
    std::vector<AgeRow> rows;
    // A key without rows yields an empty vector, which the callers keep like any other.
    while (SqlDatabase::next(query)) {
        AgeRow row;
        row.alter = masterAge(query.value(alterPosition), table, keyText);
        const QString rowText = QStringLiteral("%1, Alter %2").arg(keyText, QString::number(row.alter));
        for (std::size_t y = 0; y < 20; ++y)
            row.jahr[y] = masterNumber(query.value(positions[y]), table, jahrSpalte(static_cast<int>(y) + 1), rowText);
        rows.push_back(row);
    }
    return rows;
}

const std::vector<AgeRow> &SqlMasterData::municipalPopulation(long long pg)
{
    // Reads only on a miss; the returned reference points into the map and stays valid through
    // later insertions.
    auto found = m_population.find(pg);
    if (found == m_population.end())
        found = m_population.emplace(pg, readAgeRows(QStringLiteral("BvB"), QStringLiteral("PG"), pg)).first;
    return found->second;
}

const std::vector<AgeRow> &SqlMasterData::buildingTypeProfile(const std::string &typ)
{
    auto found = m_profiles.find(typ);
    if (found == m_profiles.end())
        found = m_profiles
                    .emplace(typ, readAgeRows(QStringLiteral("BvB_Bebauungstypen"), QStringLiteral("Typ"),
                                              QString::fromStdString(typ)))
                    .first;
    return found->second;
}

double SqlMasterData::municipalRate(RateTable table, long long pg, int year)
{
    // The range is checked before the cache, so a bad year throws even for a key already read.
    if (year < 1 || year > 20)
        throw ZuvaError("Jahr " + std::to_string(year) + " liegt außerhalb des Prognosezeitraums.");
    // The key pairs the enum's integer value with the municipality.
    const auto key = std::make_pair(static_cast<int>(table), pg);
    auto found = m_rates.find(key);
    if (found == m_rates.end()) {
        const QString tableName = QString::fromUtf8(rateTableName(table));
        QSqlQuery query =
            m_master.exec(QStringLiteral("SELECT * FROM %1 WHERE \"PG\" = ?").arg(SqlDatabase::ident(tableName)), {pg});
        // The columns are checked even when no row matches, so a table without a Jahr column fails
        // at its first query whatever the PG.
        const std::array<int, 20> positions = jahrPositionen(query.record(), tableName);
        std::optional<std::array<double, 20>> values;
        // Only the first row for the PG is read; any further rows are ignored.
        if (SqlDatabase::next(query)) {
            values.emplace();
            for (std::size_t y = 0; y < 20; ++y)
                (*values)[y] = masterNumber(query.value(positions[y]), tableName, jahrSpalte(static_cast<int>(y) + 1),
                                            QStringLiteral("PG %1").arg(pg));
        }
        query.finish();
        found = m_rates.emplace(key, values).first;
    }
    // No row for this PG: every year's rate is 0.0, and the empty entry saves a second query.
    if (!found->second)
        return 0.0;
    // Year 20 reads index 19.
    return (*found->second)[static_cast<std::size_t>(year - 1)];
}

} // namespace zuva
