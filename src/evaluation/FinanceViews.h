#pragma once

#include "FinanceQueries.h"
#include "GridSnapshot.h"

#include <QObject>

#include <array>
#include <vector>

namespace zuva {

class DataSet;
class DataSetModel;
class SqlDatabase;

// The expenditures, revenues and balance of one dataset's ledger under the finance tab's
// filter: one grid model per view and the footer of each.
class FinanceViews : public QObject
{
    Q_OBJECT

public:
    explicit FinanceViews(QObject *parent = nullptr);

    DataSetModel *model(FinanceView view) const;
    const DataSet &dataSet(FinanceView view) const;

    // Closes the three views, then builds their statements (BaueFinanzabfragen) and opens them in
    // the order expenditures, revenues, balance. Throws ZuvaError; views opened before the
    // failing one keep their rows.
    void open(SqlDatabase &user, qint64 id, const FinanceFilter &filter);
    // Empties the three grids; their footers then show 0,00.
    void close();

    // The footer of a view's grid (AktualisiereSummen), one cell per grid column: "Summe:" under
    // Kostenträger and the sum of each amount column under it.
    std::vector<SnapshotCell> footer(FinanceView view) const;

signals:
    void refreshed();

private:
    std::array<DataSetModel *, 3> m_models{};
};

} // namespace zuva
