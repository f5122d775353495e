/*
 * Reads the bar values of the finance chart from the ledger table Auswertung. load builds one
 * grouped statement from a fixed expression per value and the grouping column, prepares it once
 * and runs it again for each name with the dataset ID and that name bound, collecting one series
 * per name. valueFor maps the zoomed finance view to the chart value.
 */
#include "FinanceChartData.h"

#include "SqlDatabase.h"
#include "ZuvaError.h"

#include <QSqlQuery>

namespace zuva {

namespace {

// The summed expression per value: a fixed list, never user text. A column a booking left empty
// counts 0, so a row with only a revenue still enters the balance.
QString expression(ChartValue value)
{
    switch (value) {
    case ChartValue::Ausgaben:
        return QStringLiteral("-COALESCE(\"Ausgabe\", 0)");
    case ChartValue::Einnahmen:
        return QStringLiteral("COALESCE(\"Einnahme\", 0)");
    case ChartValue::Saldo:
        break;
    }
    // Saldo, and any value the switch does not return for, sums the balance.
    return QStringLiteral("COALESCE(\"Einnahme\", 0) - COALESCE(\"Ausgabe\", 0)");
}

} // namespace

ChartValue FinanceChartData::valueFor(FinanceView zoomedView)
{
    switch (zoomedView) {
    case FinanceView::Ausgaben:
        return ChartValue::Ausgaben;
    case FinanceView::Einnahmen:
        return ChartValue::Einnahmen;
    case FinanceView::Saldo:
        break;
    }
    return ChartValue::Saldo;
}

ChartData FinanceChartData::load(SqlDatabase &user, qint64 id, ChartValue value, ChartGrouping grouping,
                                 const QStringList &names)
{
    // The column name is quoted by SqlDatabase::ident before it goes into the statement text.
    const QString column = grouping == ChartGrouping::Kostentraeger ? QStringLiteral("Kostenträger") : QStringLiteral("Typ");
    const QString sql = QStringLiteral("SELECT \"Jahr\", Sum(%1) AS \"Wert\"\nFROM \"Auswertung\" WHERE \"ZUVA\" = ?\n"
                                       "AND %2 = ?\nGROUP BY \"Jahr\"\nORDER BY \"Jahr\"")
                            .arg(expression(value), SqlDatabase::ident(column));
    ChartData data;
    try {
        QSqlQuery query = user.prepare(sql);
        for (const QString &name : names) {
            // With MaxSeries 8, the ninth name sets the error and ends the loop; the eight series
            // already read stay.
            if (static_cast<int>(data.series.size()) >= MaxSeries) {
                data.error = grouping == ChartGrouping::Kostentraeger ? QStringLiteral("Zu viele Kostenträger definiert!")
                                                                      : QStringLiteral("Zu viele Kostentypen definiert!");
                break;
            }
            query.bindValue(0, id);
            query.bindValue(1, name);
            // A ZuvaError from prepare or run ends the loop; the series read before stay and the
            // message goes into data.error.
            SqlDatabase::run(query);
            ChartSeries series;
            series.name = name;
            while (query.next())
                series.bars.emplace_back(query.value(0).toInt(), query.value(1).toDouble());
            // Releases the result before the same prepared query is bound and run for the next
            // name.
            query.finish();
            data.series.push_back(std::move(series));
        }
    } catch (const ZuvaError &error) {
        data.error = QString::fromStdString(error.what());
    }
    return data;
}

} // namespace zuva
