#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <string_view>

namespace zuva {

class SqlDatabase;

// COPY table (columns) FROM STDIN on a server connection, in the text format: the rows of a table
// are gathered here and go to the server in one exchange, where one INSERT per row or per block
// would cost a round trip each. The columns are named explicitly, so the server numbers a table's
// hidden row order itself, in the order the rows were added. Runs inside the caller's
// transaction; failures throw like the connection's other statements (lost connection, a login
// that may only read, a lock held too long, the server's message with the statement).
class ServerCopy
{
public:
    ServerCopy(SqlDatabase &db, const QString &table, const QStringList &columns);

    ServerCopy(const ServerCopy &) = delete;
    ServerCopy &operator=(const ServerCopy &) = delete;

    // The values of a row in column order, then endRow().
    void add(std::int64_t value);
    // Every digit needed to read back the same bits (shortest exact form).
    void add(double value);
    void add(std::string_view text);
    void endRow();

    // The rows gathered so far.
    int rows() const { return m_rows; }
    // Sends the rows gathered since the last send; nothing is sent when there are none.
    void send();

    // A text as a field of the text format: backslash, tab, newline and carriage return escaped.
    static void appendEscaped(std::string &out, std::string_view text);

private:
    void separate();

    SqlDatabase &m_db;
    QByteArray m_sql;
    std::string m_buffer;
    int m_rows = 0;
    bool m_rowStarted = false;
};

} // namespace zuva
