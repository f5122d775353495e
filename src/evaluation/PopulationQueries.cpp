/*
 * Builds the parameterised SQL statements and the column layouts of the population evaluation.
 * These cover the residents of one of five areas, chosen by index, and the housing units of a
 * dataset, each ordered by year. Every column is right-aligned; counts carry one decimal and the
 * year none. Column lists and area texts are built once as function-local statics and returned by
 * reference.
 */
#include "PopulationQueries.h"

#include "SqlDatabase.h"
#include "ZuvaError.h"

namespace zuva {

namespace {

constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
// "##,##0.0": persons and housing units with one decimal.
constexpr int CountDecimals = 1;

// Every count column has the same decimals, the Right alignment twice and 14; only the field name
// differs.
GridColumn countColumn(const char *field)
{
    return {QString::fromUtf8(field), CountDecimals, Right, Right, 14};
}

// The figures of a population view for one key; `factor` scales the three counts (the share of
// residents who move in, or 1). The view and the key column come from the fixed table of areas.
BoundStatement populationStatement(const QString &view, const QString &key, const QVariant &keyValue,
                                   const QVariant &factor)
{
    BoundStatement statement;
    // With a valid factor each count is multiplied in SQL, and the factor is bound three times,
    // once for each "?", ahead of the key. E.g. a factor of 0.25 turns 40 residents into 10. With
    // an invalid QVariant the counts are selected as stored and only the key is bound.
    if (factor.isValid()) {
        statement.sql = QStringLiteral("SELECT \"Jahr\", \"Kindergartenkinder\" * ? AS \"Kindergartenkinder\", "
                                       "\"Volksschüler\" * ? AS \"Volksschüler\", \"Bewohner\" * ? AS \"Bewohner\"\n");
        statement.values << factor << factor << factor;
    } else {
        statement.sql = QStringLiteral("SELECT \"Jahr\", \"Kindergartenkinder\", \"Volksschüler\", \"Bewohner\"\n");
    }
    // Identifiers cannot be bound as parameters, so the view and key names are inserted through
    // SqlDatabase::ident. The key value fills the last "?", which matches its place at the end of
    // `values`.
    statement.sql += QStringLiteral("FROM %1\nWHERE %2 = ?\nORDER BY \"Jahr\"").arg(SqlDatabase::ident(view), SqlDatabase::ident(key));
    statement.values << keyValue;
    return statement;
}

} // namespace

const QStringList &PopulationQueries::gebietTexte()
{
    static const QStringList texts = {QStringLiteral("Baugebiet Zuzug"), QStringLiteral("Baugebiet gesamt"),
                                      QStringLiteral("Projekt Zuzug"), QStringLiteral("Projekt gesamt"),
                                      QStringLiteral("Prognose ÖROK")};
    return texts;
}

BoundStatement PopulationQueries::bewohner(int gebietIndex, const DatasetHeading &dataset)
{
    // auAnteilZuzug is a percentage: 25 means a quarter of the residents moved in.
    const double zuzug = dataset.anteilZuzug / 100.0;
    // A null project text is bound as an empty string rather than as a null value.
    const QString projekt = dataset.projekt.isNull() ? QStringLiteral("") : dataset.projekt;
    // The cases follow the order of Gebiet, which is also the order of gebietTexte and the button
    // ids. "Zuzug" areas scale by the share, and "gesamt" areas still multiply, by 1.0. The
    // forecast uses Bewohner_gBvB with the pg key and passes no factor. Any other index, -1
    // included, throws.
    switch (gebietIndex) {
    case static_cast<int>(Gebiet::BaugebietZuzug):
        return populationStatement(QStringLiteral("Bewohner_bBvB"), QStringLiteral("ZUVA"), dataset.id, zuzug);
    case static_cast<int>(Gebiet::BaugebietGesamt):
        return populationStatement(QStringLiteral("Bewohner_bBvB"), QStringLiteral("ZUVA"), dataset.id, 1.0);
    case static_cast<int>(Gebiet::ProjektZuzug):
        return populationStatement(QStringLiteral("Bewohner_bBvB_Projekt"), QStringLiteral("Projekt"), projekt, zuzug);
    case static_cast<int>(Gebiet::ProjektGesamt):
        return populationStatement(QStringLiteral("Bewohner_bBvB_Projekt"), QStringLiteral("Projekt"), projekt, 1.0);
    case static_cast<int>(Gebiet::PrognoseOeroek):
        return populationStatement(QStringLiteral("Bewohner_gBvB"), QStringLiteral("PG"), dataset.pg, QVariant());
    default:
        throw ZuvaError("ungültiges Gebiet!");
    }
}

BoundStatement PopulationQueries::wohneinheiten(qint64 id)
{
    // Housing units per year are the sum of five columns of bWvB; under SQL rules a NULL in any of
    // them makes that year's total NULL.
    return {QStringLiteral("SELECT \"Jahr\", \"EFHg\"+\"EFHk\"+\"RHg\"+\"RHk\"+\"GWB\" AS \"Wohneinheiten\"\nFROM\n\"bWvB\"\n"
                           "WHERE\n\"ZUVA\" = ?\nORDER BY \"Jahr\""),
            {id}};
}

const std::vector<GridColumn> &PopulationQueries::bewohnerColumns()
{
    // The year column has -1 decimals, so it is shown as plain text rather than as a formatted
    // number.
    static const std::vector<GridColumn> columns = {{QStringLiteral("Jahr"), -1, Right, Right, 5},
                                                    countColumn("Kindergartenkinder"), countColumn("Volksschüler"),
                                                    countColumn("Bewohner")};
    return columns;
}

const std::vector<GridColumn> &PopulationQueries::wohneinheitenColumns()
{
    static const std::vector<GridColumn> columns = {{QStringLiteral("Jahr"), -1, Right, Right, 5},
                                                    countColumn("Wohneinheiten")};
    return columns;
}

} // namespace zuva
