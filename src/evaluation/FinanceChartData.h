#pragma once

#include "FinanceQueries.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace zuva {

class SqlDatabase;

// What the bars of the finance chart show, by the grid that was zoomed: expenditures as
// negative amounts, revenues, or the balance (revenues minus expenditures).
enum class ChartValue { Ausgaben, Einnahmen, Saldo };

// One bar series per cost bearer or one per result type.
enum class ChartGrouping { Kostentraeger, Typ };

struct ChartSeries
{
    QString name;
    // (forecast year, sum of the value over the ledger rows of that year), years ascending;
    // years without rows of this series have no bar.
    std::vector<std::pair<int, double>> bars;
};

struct ChartData
{
    std::vector<ChartSeries> series;
    // Set when not every name could be charted: more names than the chart has series
    // ("Zu viele Kostenträger definiert!" / "Zu viele Kostentypen definiert!"), or a database
    // error. The series read before stay.
    QString error;
};

class FinanceChartData
{
public:
    static constexpr int MaxSeries = 8;

    static ChartValue valueFor(FinanceView zoomedView);

    // The chart reads the ledger of the dataset itself; the finance tab's filters do not apply.
    // `names` are the cost bearers or the result types, in the order of the finance tab's filters.
    static ChartData load(SqlDatabase &user, qint64 id, ChartValue value, ChartGrouping grouping,
                          const QStringList &names);
};

} // namespace zuva
