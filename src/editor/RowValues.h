#pragma once

#include <QString>
#include <QVariant>

namespace zuva {

// One dataset row by column name, as the derived fields read and write it: the editor's record,
// or a row held in memory for calculations that are never stored. Values as the record holds
// them: an empty value is a null QVariant, whole numbers qlonglong, decimals double.
class RowValues
{
public:
    virtual ~RowValues() = default;

    virtual QVariant value(const QString &column) const = 0;
    virtual void setValue(const QString &column, const QVariant &value) = 0;
};

} // namespace zuva
