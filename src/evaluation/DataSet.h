#pragma once

#include "BoundStatement.h"

#include <QStringList>
#include <QVariant>
#include <QVector>

#include <vector>

namespace zuva {

class SqlDatabase;

// The rows of one opened query: its field names in field order and every row's values as the
// database returned them (NULL stays an invalid QVariant). A data set that was never opened, or
// was closed, has no fields and no rows.
class DataSet
{
public:
    DataSet() = default;
    DataSet(QStringList fields, std::vector<QVariantList> rows);

    // Runs the statement and reads all its rows; throws ZuvaError with the database's message.
    static DataSet read(SqlDatabase &db, const BoundStatement &statement);

    bool isOpen() const { return !m_fields.isEmpty(); }
    const QStringList &fields() const { return m_fields; }
    // Position of a field by its exact name, or -1.
    int fieldIndex(const QString &name) const { return static_cast<int>(m_fields.indexOf(name)); }
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    const QVariantList &row(int row) const { return m_rows[static_cast<std::size_t>(row)]; }
    QVariant value(int row, int field) const;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
};

} // namespace zuva
