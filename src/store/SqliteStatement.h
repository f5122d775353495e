#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

struct sqlite3_stmt;

namespace zuva {

class SqlDatabase;
class ServerStatement;

// One statement prepared straight through SQLite on a connection of the program, for the
// statements a calculation runs thousands of times: preparing it once and binding values without
// Qt's conversions costs a fraction of going through Qt Sql. Failures throw like SqlDatabase's
// own statements (busy, storage, the database's message with the statement). On a server
// connection the same statement is prepared on the server (ServerStatement).
class SqliteStatement
{
public:
    // Leaves a query ready for its next use, also when it is left before its last row or a value
    // is refused halfway.
    class ResetOnExit
    {
    public:
        explicit ResetOnExit(SqliteStatement &statement) : m_statement(statement) {}
        ~ResetOnExit() { m_statement.reset(); }

        ResetOnExit(const ResetOnExit &) = delete;
        ResetOnExit &operator=(const ResetOnExit &) = delete;

    private:
        SqliteStatement &m_statement;
    };

    SqliteStatement(SqlDatabase &db, const QString &sql);
    ~SqliteStatement();

    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    // Positions count from 1, as in SQLite.
    void bind(int position, std::int64_t value);
    void bind(int position, double value);
    // The text is not copied: it must stay unchanged until the statement has been run.
    void bindText(int position, std::string_view text);
    void bindNull(int position);

    // Runs a statement that returns no rows; it is ready to run again afterwards.
    void run();
    // Steps a query: true while it delivers a row. After the last row (or a failure) the statement
    // is reset and ready to run again.
    bool next();
    // Abandons the rows of a query not read to the end.
    void reset();

    int columnCount() const;
    int columnType(int column) const; // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string_view text(int column) const; // valid until the next step or reset
    const char *columnName(int column) const;
    const char *declaredType(int column) const; // nullptr for an expression

    const QString &sql() const { return m_sql; }

private:
    [[noreturn]] void fail(int code);

    SqlDatabase &m_db;
    sqlite3_stmt *m_statement = nullptr;
    std::unique_ptr<ServerStatement> m_server;
    QString m_sql;
};

} // namespace zuva
