#pragma once

#include <QString>

namespace zuva {

class DataSet;

// The sum of one column over all rows of a data set, each value read as a number (an empty value
// counts 0). A closed data set, or a column it does not have, sums to 0.
double spaltenSumme(const DataSet &dataSet, const QString &column);

// The same sum as a footer shows it: digit grouping and exactly two decimals in the user's
// locale, never in exponent form (123456789.129 is "123.456.789,13" in Germany).
QString SummeSpalte(const DataSet &dataSet, const QString &column);

} // namespace zuva
