/*
 * Lets the derived-field rules read and write a DatasetInput's record through RowValues,
 * converting between FieldValue and QVariant both ways. setValue logs each column's value from
 * before its first change since mark(), and restore() writes those values back, so a caller marks,
 * edits and restores around each trial.
 */
#include "DatasetInputRow.h"

#include "SqlValues.h"

#include <algorithm>

namespace zuva {

QVariant DatasetInputRow::toVariant(const FieldValue &value)
{
    if (const auto *whole = std::get_if<std::int64_t>(&value))
        return QVariant(qlonglong(*whole));
    if (const auto *number = std::get_if<double>(&value))
        return QVariant(*number);
    if (const auto *text = std::get_if<std::string>(&value))
        return QVariant(QString::fromStdString(*text));
    return QVariant();
}

QVariant DatasetInputRow::value(const QString &column) const
{
    const auto found = m_dataset.record.find(column.toStdString());
    // A column the record lacks reads as a null QVariant, the same as an empty value.
    return found == m_dataset.record.end() ? QVariant() : toVariant(found->second);
}

void DatasetInputRow::setValue(const QString &column, const QVariant &value)
{
    std::string key = column.toStdString();
    const bool remembered = std::any_of(m_overwritten.begin(), m_overwritten.end(),
                                        [&](const auto &entry) { return entry.first == key; });
    // Only the first overwrite since mark() is logged: after mark, A = 5 over 3 and then A = 7
    // keeps 3, so restore() brings back 3 and not 5.
    if (!remembered) {
        const auto found = m_dataset.record.find(key);
        m_overwritten.emplace_back(key, found == m_dataset.record.end() ? std::nullopt
                                                                        : std::optional<FieldValue>(found->second));
    }
    // Converted as the store converts what it reads: the run sees the value as if it were stored.
    m_dataset.record[key] = toFieldValue(value);
}

void DatasetInputRow::restore()
{
    for (auto &[column, before] : m_overwritten) {
        // A column that was absent before its first overwrite is erased instead of keeping the
        // varied value.
        if (before)
            m_dataset.record[column] = std::move(*before);
        else
            m_dataset.record.erase(column);
    }
    m_overwritten.clear();
}

} // namespace zuva
