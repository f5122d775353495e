#include "DatasetInputRow.h"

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

FieldValue DatasetInputRow::fromVariant(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::monostate();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return std::int64_t(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

QVariant DatasetInputRow::value(const QString &column) const
{
    const auto found = m_dataset.record.find(column.toStdString());
    return found == m_dataset.record.end() ? QVariant() : toVariant(found->second);
}

void DatasetInputRow::setValue(const QString &column, const QVariant &value)
{
    std::string key = column.toStdString();
    const bool remembered = std::any_of(m_overwritten.begin(), m_overwritten.end(),
                                        [&](const auto &entry) { return entry.first == key; });
    if (!remembered) {
        const auto found = m_dataset.record.find(key);
        m_overwritten.emplace_back(key, found == m_dataset.record.end() ? std::nullopt
                                                                        : std::optional<FieldValue>(found->second));
    }
    m_dataset.record[key] = fromVariant(value);
}

void DatasetInputRow::restore()
{
    for (auto &[column, before] : m_overwritten) {
        if (before)
            m_dataset.record[column] = std::move(*before);
        else
            m_dataset.record.erase(column);
    }
    m_overwritten.clear();
}

} // namespace zuva
