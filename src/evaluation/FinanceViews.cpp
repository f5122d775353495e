/*
 * Holds one DataSetModel per finance view and fills all three from the statements FinanceQueries
 * builds for a dataset id and filter. Both open and close end in refreshed, and footer computes a
 * view's sums on demand from the model's current data set.
 */
#include "FinanceViews.h"

#include "DataSetModel.h"
#include "NumberFormats.h"
#include "SummeSpalte.h"

namespace zuva {

namespace {

constexpr std::array<FinanceView, 3> AllViews = {FinanceView::Ausgaben, FinanceView::Einnahmen, FinanceView::Saldo};

std::size_t slot(FinanceView view)
{
    return static_cast<std::size_t>(view);
}

} // namespace

FinanceViews::FinanceViews(QObject *parent) : QObject(parent)
{
    // The models are children of this object and live as long as it does.
    for (const FinanceView view : AllViews)
        m_models[slot(view)] = new DataSetModel(FinanceQueries::gridColumns(view), this);
}

DataSetModel *FinanceViews::model(FinanceView view) const
{
    return m_models[slot(view)];
}

const DataSet &FinanceViews::dataSet(FinanceView view) const
{
    return m_models[slot(view)]->dataSet();
}

void FinanceViews::open(SqlDatabase &user, qint64 id, const FinanceFilter &filter)
{
    // Emptying first means a failing read leaves the later views empty rather than showing rows of
    // the previous filter. refreshed is emitted here, and again only after every read succeeds.
    close();
    for (const FinanceView view : AllViews)
        m_models[slot(view)]->setDataSet(DataSet::read(user, FinanceQueries::statement(view, filter, id)));
    emit refreshed();
}

void FinanceViews::close()
{
    for (DataSetModel *model : m_models)
        model->setDataSet(DataSet());
    emit refreshed();
}

std::vector<SnapshotCell> FinanceViews::footer(FinanceView view) const
{
    const std::vector<GridColumn> &columns = FinanceQueries::gridColumns(view);
    std::vector<SnapshotCell> cells(columns.size());
    SnapshotCell &label = cells[static_cast<std::size_t>(FinanceQueries::summeLabelColumn(view))];
    label.text = QStringLiteral("Summe:");
    label.alignment = Qt::AlignRight | Qt::AlignVCenter;
    for (const QString &field : FinanceQueries::summedFields(view)) {
        for (std::size_t c = 0; c < columns.size(); ++c) {
            if (columns[c].field != field)
                continue;
            // Every column showing a summed field gets the same two-decimal total.
            const double sum = spaltenSumme(dataSet(view), field);
            cells[c].value = sum;
            cells[c].decimals = 2;
            cells[c].text = NumberFormats::formatNumber(sum, 2);
            cells[c].alignment = Qt::AlignRight | Qt::AlignVCenter;
        }
    }
    return cells;
}

} // namespace zuva
