/*
 * Describes the three finance views of the ledger table Auswertung: the SQL statement of each with
 * its bound values, its grid columns and the fields its footer sums. statement assembles the
 * statement line by line, binding the dataset ID first and then the optional cost-bearer and type
 * filters in that order, so placeholders and values stay aligned. The balance groups and sorts by
 * the columns of the chosen grouping text, each quoted. The column lists are static and built on
 * first use.
 */
#include "FinanceQueries.h"

namespace zuva {

namespace {

constexpr Qt::Alignment Left = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment Right = Qt::AlignRight | Qt::AlignVCenter;
// "###,##0.00": euros with digit grouping and cents.
constexpr int MoneyDecimals = 2;

GridColumn textColumn(const char *field, int widthChars)
{
    // Text and year columns carry -1 in the decimals slot; money columns carry MoneyDecimals.
    return {QString::fromUtf8(field), -1, Left, Left, widthChars};
}

GridColumn yearColumn()
{
    return {QStringLiteral("Jahr"), -1, Right, Right, 5};
}

GridColumn moneyColumn(const char *field)
{
    return {QString::fromUtf8(field), MoneyDecimals, Right, Right, 15};
}

// The filter lines shared by the three statements; no line at all where there is no restriction.
void addFilterLines(QStringList &lines, QVariantList &values, const FinanceFilter &filter)
{
    // Example: both set give "AND "Kostenträger" = ?" then "AND "Typ" = ?", with the values bound
    // after the ID in the same order.
    if (filter.kostentraeger) {
        lines << QStringLiteral("AND \"Kostenträger\" = ?");
        values << *filter.kostentraeger;
    }
    if (filter.typ) {
        lines << QStringLiteral("AND \"Typ\" = ?");
        values << *filter.typ;
    }
}

} // namespace

const QStringList &FinanceQueries::gruppierungTexte()
{
    // The order matches SaldoGruppierung, so index 0 is JahrTypKostentraeger and index 1
    // JahrKostentraeger.
    static const QStringList texts = {QStringLiteral("Jahr, Typ, Kostenträger"), QStringLiteral("Jahr, Kostenträger")};
    return texts;
}

QString FinanceQueries::gruppierungText(SaldoGruppierung gruppierung)
{
    // Any value other than JahrTypKostentraeger maps to the second text.
    return gruppierungTexte().at(gruppierung == SaldoGruppierung::JahrTypKostentraeger ? 0 : 1);
}

BoundStatement FinanceQueries::statement(FinanceView view, const FinanceFilter &filter, qint64 id)
{
    QStringList lines;
    QVariantList values;
    switch (view) {
    case FinanceView::Ausgaben:
    case FinanceView::Einnahmen: {
        const QString amount = view == FinanceView::Ausgaben ? QStringLiteral("Ausgabe") : QStringLiteral("Einnahme");
        lines << QStringLiteral("SELECT \"Jahr\", \"Typ\", \"Bezeichnung\", \"Kostenträger\", \"%1\"").arg(amount)
              << QStringLiteral("FROM \"Auswertung\"") << QStringLiteral("WHERE") << QStringLiteral("\"ZUVA\" = ?")
              << QStringLiteral("AND \"%1\" <> 0").arg(amount);
        values << id;
        addFilterLines(lines, values, filter);
        lines << QStringLiteral("ORDER BY \"Jahr\", \"Kostenträger\", \"Typ\", \"Bezeichnung\"");
        break;
    }
    case FinanceView::Saldo: {
        // The grouping text is one of two fixed column lists. The balance is computed from the
        // two sums: a select list cannot refer to its own aliases.
        QStringList quoted;
        // Example: "Jahr, Kostenträger" becomes "Jahr" and "Kostenträger" each in double quotes,
        // joined again with ", ".
        for (const QString &column : gruppierungText(filter.gruppierung).split(QStringLiteral(", ")))
            quoted << QLatin1Char('"') + column + QLatin1Char('"');
        const QString groups = quoted.join(QStringLiteral(", "));
        // If either sum is NULL, SQL makes the Saldo of that group NULL as well.
        lines << QStringLiteral("SELECT %1, Sum(\"Ausgabe\") AS \"Ausgaben\", Sum(\"Einnahme\") AS \"Einnahmen\", "
                                "Sum(\"Einnahme\") - Sum(\"Ausgabe\") AS \"Saldo\"")
                     .arg(groups)
              << QStringLiteral("FROM \"Auswertung\"") << QStringLiteral("WHERE") << QStringLiteral("\"ZUVA\" = ?");
        values << id;
        addFilterLines(lines, values, filter);
        lines << QStringLiteral("GROUP BY %1").arg(groups) << QStringLiteral("ORDER BY %1").arg(groups);
        break;
    }
    }
    // Example: Ausgaben without filters gives six lines and one bound value, the ID.
    return {lines.join(QLatin1Char('\n')), values};
}

const std::vector<GridColumn> &FinanceQueries::gridColumns(FinanceView view)
{
    static const std::vector<GridColumn> ausgaben = {yearColumn(), textColumn("Typ", 22), textColumn("Bezeichnung", 40),
                                                     textColumn("Kostenträger", 18), moneyColumn("Ausgabe")};
    static const std::vector<GridColumn> einnahmen = {yearColumn(), textColumn("Typ", 22), textColumn("Bezeichnung", 40),
                                                      textColumn("Kostenträger", 18), moneyColumn("Einnahme")};
    static const std::vector<GridColumn> saldo = {yearColumn(),           textColumn("Typ", 22),
                                                  textColumn("Kostenträger", 18), moneyColumn("Einnahmen"),
                                                  moneyColumn("Ausgaben"),      moneyColumn("Saldo")};
    switch (view) {
    case FinanceView::Ausgaben:
        return ausgaben;
    case FinanceView::Einnahmen:
        return einnahmen;
    case FinanceView::Saldo:
        break;
    }
    // Saldo, and any value the switch does not return for, gets the balance columns.
    return saldo;
}

int FinanceQueries::summeLabelColumn(FinanceView view)
{
    // Under Kostenträger: the fourth column of the expenditure and revenue grids, the third of the balance.
    return view == FinanceView::Saldo ? 2 : 3;
}

QStringList FinanceQueries::summedFields(FinanceView view)
{
    switch (view) {
    case FinanceView::Ausgaben:
        return {QStringLiteral("Ausgabe")};
    case FinanceView::Einnahmen:
        return {QStringLiteral("Einnahme")};
    case FinanceView::Saldo:
        break;
    }
    // Saldo, and any value the switch does not return for, sums the three balance amounts.
    return {QStringLiteral("Einnahmen"), QStringLiteral("Ausgaben"), QStringLiteral("Saldo")};
}

} // namespace zuva
