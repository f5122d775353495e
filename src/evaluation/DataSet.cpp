/*
 * Runs a bound statement and copies all of its result into memory. The field names come from the
 * query record and the values row by row, so the DataSet no longer depends on the query.
 */
#include "DataSet.h"

#include "SqlDatabase.h"
#include "SqlError.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace zuva {

DataSet::DataSet(QStringList fields, std::vector<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows))
{
}

DataSet DataSet::read(SqlDatabase &db, const BoundStatement &statement)
{
    QSqlQuery query = db.prepare(statement.sql);
    // Values are bound by position, in list order, to the "?" placeholders.
    for (int i = 0; i < statement.values.size(); ++i)
        query.bindValue(i, statement.values.at(i));
    SqlDatabase::run(query);

    // The fields are read from the record even when no row follows, so a query with no rows still
    // counts as open.
    const QSqlRecord record = query.record();
    const int count = record.count();
    QStringList fields;
    fields.reserve(count);
    for (int i = 0; i < count; ++i)
        fields << record.fieldName(i);

    std::vector<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(count);
        for (int i = 0; i < count; ++i)
            values << query.value(i);
        rows.push_back(std::move(values));
    }
    // A row that cannot be read ends next() like the last row does.
    if (query.lastError().isValid())
        throw sqlError(query, statement.sql);
    return DataSet(std::move(fields), std::move(rows));
}

QVariant DataSet::value(int row, int field) const
{
    // A row or field out of range, including the -1 of an unknown field name, gives an invalid
    // QVariant, which displays like NULL.
    if (row < 0 || row >= rowCount() || field < 0 || field >= m_fields.size())
        return {};
    return m_rows[static_cast<std::size_t>(row)].at(field);
}

} // namespace zuva
