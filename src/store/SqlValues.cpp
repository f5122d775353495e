#include "SqlValues.h"

#include "ZuvaError.h"

namespace zuva {

FieldValue toFieldValue(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::monostate{};
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    default:
        return value.toString().toStdString();
    }
}

double masterNumber(const QVariant &value, const QString &table, const QString &column)
{
    if (value.isNull() || !value.isValid())
        return 0.0;
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toDouble();
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0.0;
    bool ok = false;
    double number = text.toDouble(&ok);
    if (!ok)
        number = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok)
        throw ZuvaError(QStringLiteral("Der Wert „%1“ in der Spalte %2 der Tabelle %3 ist keine Zahl.")
                            .arg(text, column, table)
                            .toStdString());
    return number;
}

} // namespace zuva
