#pragma once

#include "FieldValue.h"

#include <QString>
#include <QVariant>

namespace zuva {

// Conversions between the store's values and the engine's.
FieldValue toFieldValue(const QVariant &value);
// A number of the reference data; an empty value reads as 0. A text that is no number is an
// error naming the table and column.
double masterNumber(const QVariant &value, const QString &table, const QString &column);

} // namespace zuva
