#pragma once

#include "SqliteStatement.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string_view>

namespace zuva {

class SqlDatabase;

// INSERT INTO table (fixed columns, row columns) VALUES (…), (…), …: one prepared statement that
// stores `rows` rows in the order of its VALUES list. The fixed columns take one value for every
// row (the dataset's key, say); values stay bound for the following executions.
//
// The result tables take thousands of rows per calculation; several rows per statement and
// values bound straight through SQLite keep the cost per row close to what SQLite itself needs.
class SqliteBlockInsert
{
public:
    SqliteBlockInsert(SqlDatabase &db, const QString &table, const QStringList &fixedColumns,
                      const QStringList &rowColumns, int rows);

    void bindFixed(int fixed, std::int64_t value) { m_statement.bind(fixed + 1, value); }
    void bind(int row, int column, std::int64_t value) { m_statement.bind(parameter(row, column), value); }
    void bind(int row, int column, double value) { m_statement.bind(parameter(row, column), value); }
    // The text is not copied: it must stay unchanged until run() has returned.
    void bind(int row, int column, std::string_view value) { m_statement.bindText(parameter(row, column), value); }
    // Stores the rows; throws ZuvaError with the database's message.
    void run() { m_statement.run(); }

private:
    static QString insertSql(const QString &table, const QStringList &fixedColumns, const QStringList &rowColumns,
                             int rows);
    int parameter(int row, int column) const { return m_fixed + row * m_columns + column + 1; }

    int m_fixed = 0;
    int m_columns = 0;
    SqliteStatement m_statement;
};

} // namespace zuva
