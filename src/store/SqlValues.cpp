/*
 * Turns QVariant values from Qt's SQL layer into the engine's FieldValue and, for reference data,
 * into checked numbers. masterNumber and masterAge both go through toFieldValue and then
 * fieldAsDouble, which gets the table, column and row for its error message.
 */
#include "SqlValues.h"

#include "ZuvaError.h"

namespace zuva {

FieldValue toFieldValue(const QVariant &value)
{
    // A SQL NULL and an invalid variant both become the empty value.
    if (value.isNull() || !value.isValid())
        return std::monostate{};
    switch (value.typeId()) {
    // Integer kinds and Bool become int64; true becomes 1.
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
        // Every other type, text included, goes on as its string form.
        return value.toString().toStdString();
    }
}

double masterNumber(const QVariant &value, const QString &table, const QString &column, const QString &row)
{
    const std::string tableName = table.toStdString();
    const std::string columnName = column.toStdString();
    const std::string rowName = row.toStdString();
    return fieldAsDouble(toFieldValue(value), {tableName, columnName, 0, rowName});
}

long long masterAge(const QVariant &value, const QString &table, const QString &row)
{
    // The range is tested on the double, before the cast; NaN fails both comparisons and is
    // refused as well.
    const double alter = masterNumber(value, table, QStringLiteral("Alter"), row);
    // Ages outside the residents' 0 … 95 are kept (they change nothing); only values no age can
    // have are refused, before they become a whole number.
    if (!(alter > -1000.0 && alter < 1000.0))
        throw ZuvaError(QStringLiteral("Der Wert %1 in der Spalte Alter der Tabelle %2 der Stammdatenbank (%3) liegt "
                                       "außerhalb des erlaubten Bereichs von -999 bis 999.")
                            .arg(QString::fromStdString(describeValue(toFieldValue(value))), table, row)
                            .toStdString());
    // The cast truncates toward zero: 5.9 gives 5, and -2.5 gives -2.
    return static_cast<long long>(alter);
}

} // namespace zuva
