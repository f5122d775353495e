#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pg_result;

namespace zuva {

class SqlDatabase;

// A statement prepared once on the server connection, with the same use as a statement prepared
// straight through SQLite: values bound by position (the program's ? and ?NNN placeholders become
// the server's $n), run, rows stepped through. Values travel as text; a double with every digit it
// needs to read back to the same bits.
class ServerStatement
{
public:
    ServerStatement(SqlDatabase &db, const QString &sql);
    ~ServerStatement();

    ServerStatement(const ServerStatement &) = delete;
    ServerStatement &operator=(const ServerStatement &) = delete;

    void bind(int position, std::int64_t value);
    void bind(int position, double value);
    void bindText(int position, std::string_view text);
    void bindNull(int position);

    bool next();
    void reset();

    int columnCount() const;
    // As SQLite reports it: SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT or SQLITE_NULL.
    int columnType(int column) const;
    std::int64_t int64(int column) const;
    double real(int column) const;
    std::string_view text(int column) const;
    const char *columnName(int column) const;
    // The column's type in the words of the SQLite user file ("INTEGER", "DOUBLE", "TEXT").
    const char *declaredType(int column) const;

    // The statement with the server's placeholders.
    static QString serverPlaceholders(const QString &sql, int &parameterCount);

private:
    std::optional<std::string> &parameter(int position);
    // Prepares the statement on the connection as it is now.
    void prepareOnServer();

    SqlDatabase &m_db;
    QString m_sql;
    QByteArray m_name;
    int m_parameterCount = 0;
    int m_generation = -1; // the connection it is prepared on, see SqlDatabase::serverGeneration()
    QByteArray m_serverText;
    std::vector<std::optional<std::string>> m_values;
    pg_result *m_result = nullptr;
    int m_row = -1;
};

} // namespace zuva
