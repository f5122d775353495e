/*
 * Adds up a numeric column of a data set with ExactSum and formats the total with two decimals.
 */
#include "SummeSpalte.h"

#include "DataSet.h"
#include "ExactSum.h"
#include "NumberFormats.h"

namespace zuva {

double spaltenSumme(const DataSet &dataSet, const QString &column)
{
    const int field = dataSet.fieldIndex(column);
    // An unknown column name gives 0 instead of an error.
    if (field < 0)
        return 0.0;
    ExactSum sum;
    for (int row = 0; row < dataSet.rowCount(); ++row) {
        const QVariant value = dataSet.value(row, field);
        // Null fields are left out of the sum.
        if (!value.isNull())
            sum.add(value.toDouble());
    }
    return sum.value();
}

QString SummeSpalte(const DataSet &dataSet, const QString &column)
{
    return NumberFormats::formatNumber(spaltenSumme(dataSet, column), 2);
}

} // namespace zuva
