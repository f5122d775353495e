#pragma once

#include "DatasetInput.h"
#include "RowValues.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zuva {

// The dataset row of a calculation input as RowValues, so that the editor's derived-field rules
// act on it. Remembers what it overwrote since the last mark(), so that a varied value and what
// followed from it are undone in a few steps instead of copying the whole input for every run.
class DatasetInputRow final : public RowValues
{
public:
    explicit DatasetInputRow(DatasetInput &dataset) : m_dataset(dataset) {}

    QVariant value(const QString &column) const override;
    void setValue(const QString &column, const QVariant &value) override;

    // Forgets what was overwritten: the row as it is now is the one restore() brings back.
    void mark() { m_overwritten.clear(); }
    // Puts back every value overwritten since mark().
    void restore();

    static QVariant toVariant(const FieldValue &value);

private:
    DatasetInput &m_dataset;
    // Column and its value before the first overwrite (none: the row had no such column), in the
    // order of the overwrites.
    std::vector<std::pair<std::string, std::optional<FieldValue>>> m_overwritten;
};

} // namespace zuva
