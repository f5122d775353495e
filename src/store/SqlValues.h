#pragma once

#include "FieldValue.h"

#include <QString>
#include <QVariant>

namespace zuva {

// Conversions between the store's values and the engine's.
FieldValue toFieldValue(const QVariant &value);
// A number of the reference data; an empty value reads as 0. A text that is no number, or a value
// that is no finite number, is an error naming the table, the column, the row (for example
// "PG 1") and the value.
double masterNumber(const QVariant &value, const QString &table, const QString &column, const QString &row = {});
// An age of the reference data, a whole number of years within -999 … 999; a fraction is cut off.
long long masterAge(const QVariant &value, const QString &table, const QString &row);

} // namespace zuva
