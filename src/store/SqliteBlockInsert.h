#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace zuva {

class SqlDatabase;

// INSERT INTO table (fixed columns, row columns) VALUES (…), (…), …: one prepared statement that
// stores `rows` rows in the order of its VALUES list. The fixed columns take one value for every
// row (the dataset's key, say); values stay bound for the following executions.
//
// The result tables take thousands of rows per calculation, and binding through Qt Sql costs more
// than SQLite needs to store a row (Qt builds a placeholder name for every bound value). So this
// one class talks to SQLite directly, on the same connection and inside the same transaction.
class SqliteBlockInsert
{
public:
    SqliteBlockInsert(SqlDatabase &db, const QString &table, const QStringList &fixedColumns,
                      const QStringList &rowColumns, int rows);
    ~SqliteBlockInsert();

    SqliteBlockInsert(const SqliteBlockInsert &) = delete;
    SqliteBlockInsert &operator=(const SqliteBlockInsert &) = delete;

    void bindFixed(int fixed, std::int64_t value);
    void bind(int row, int column, std::int64_t value);
    void bind(int row, int column, double value);
    void bind(int row, int column, const std::string &value);
    // Stores the rows; throws ZuvaError with the database's message.
    void run();

private:
    int parameter(int row, int column) const { return m_fixed + row * m_columns + column + 1; }
    void check(int code);

    sqlite3 *m_handle = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
    int m_fixed = 0;
    int m_columns = 0;
};

} // namespace zuva
